// The map keeper looks at a shown window until it is on the screen, asking
// again while it is lost, and leaves a hidden window alone. The look itself
// is replaced: offscreen windows are never lost.

#include "desktop/map_request.h"

#include <QTest>
#include <QWidget>

#include <memory>

using quillon::desktop::MapKeeper;

class MapKeeperTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window_;
    MapKeeper* keeper_ = nullptr;
    int looks_ = 0;
    // How many looks find the window lost before one finds it in place.
    int lostLooks_ = 0;

private Q_SLOTS:
    void init() {
        window_ = std::make_unique<QWidget>();
        keeper_ = new MapKeeper(*window_);  // owned by the window
        looks_ = 0;
        lostLooks_ = 0;
        keeper_->SetCheck([this](QWidget& window) {
            looks_ += &window == window_.get() ? 1 : 1000;
            return looks_ > lostLooks_;
        });
    }

    void cleanup() { window_.reset(); }

    void looksUntilTheWindowIsInPlace_data() {
        QTest::addColumn<int>("lost");
        QTest::addRow("in place at the first look") << 0;
        QTest::addRow("lost twice, then in place") << 2;
    }

    void looksUntilTheWindowIsInPlace() {
        QFETCH(int, lost);
        lostLooks_ = lost;
        QVERIFY(!keeper_->Checking());
        window_->show();
        QVERIFY(keeper_->Checking());
        QTRY_VERIFY_WITH_TIMEOUT(!keeper_->Checking(), (lost + 2) * MapKeeper::kIntervalMs * 4);
        QCOMPARE(looks_, lost + 1);
    }

    void hiddenWindowIsLeftAlone() {
        lostLooks_ = 1000;
        window_->show();
        QTRY_VERIFY_WITH_TIMEOUT(looks_ >= 1, MapKeeper::kIntervalMs * 8);
        window_->hide();
        QVERIFY(!keeper_->Checking());
        const int looksWhenHidden = looks_;
        // A later showing starts the looks again.
        window_->show();
        QVERIFY(keeper_->Checking());
        QTRY_VERIFY_WITH_TIMEOUT(looks_ > looksWhenHidden, MapKeeper::kIntervalMs * 8);
    }
};

QTEST_MAIN(MapKeeperTest)
#include "map_keeper_test.moc"
