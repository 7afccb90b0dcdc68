#pragma once
// Only one instance of the tool runs per user: a second start asks the
// running one to bring its window forward, then ends.

#include <QObject>
#include <QString>

namespace quillon::desktop {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance (and listens for
    // commands); false when another instance already runs.
    bool Claim();

    // In a second start: sends the activation command to the running
    // instance; true when it answered.
    bool SendActivation();

Q_SIGNALS:
    // The running instance received the activation command.
    void activationRequested();
};

}  // namespace quillon::desktop
