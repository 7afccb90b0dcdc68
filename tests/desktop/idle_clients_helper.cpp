// A neighbour that crowds the running instance: it holds COUNT connections
// to the instance's socket and opens a new one whenever one is dropped, the
// way a hostile or broken local client would.
//   desktop_idle_clients_helper SOCKET COUNT KIND
// KIND says what each connection sends after connecting:
//   silent    nothing
//   partial   "99", a line that never ends
//   garbage   a few bytes of binary noise without a newline
// Prints "holding COUNT" once every connection has been made, and on
// "quit" (or the end of standard input) "dropped D", the number of times
// the instance dropped one of them, then ends.

#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

QByteArray Payload(const QString& kind) {
    if (kind == QLatin1String("partial")) {
        return QByteArrayLiteral("99");
    }
    if (kind == QLatin1String("garbage")) {
        return QByteArray("\0\xff\x01\x7f", 4);
    }
    return {};
}

// A thousand connections need more descriptors than the usual soft limit.
void RaiseDescriptorLimit() {
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}

class Crowd : public QObject {
public:
    Crowd(QString path, int count, QByteArray payload)
        : path_(std::move(path)), count_(count), payload_(std::move(payload)) {
        for (int i = 0; i < count_; ++i) {
            sockets_.push_back(std::make_unique<QLocalSocket>());
            QLocalSocket* socket = sockets_.back().get();
            connect(socket, &QLocalSocket::connected, this, [this, socket] { OnConnected(socket); });
            // Refused or dropped: a new connection takes its place, at once.
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Reconnect(socket); });
            connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] {
                if (socket->state() == QLocalSocket::UnconnectedState) {
                    Reconnect(socket);
                }
            });
            socket->connectToServer(path_);
        }
    }

    int Dropped() const { return dropped_; }

private:
    void OnConnected(QLocalSocket* socket) {
        if (!payload_.isEmpty()) {
            socket->write(payload_);
        }
        if (++connected_ == count_) {
            std::printf("holding %d\n", count_);
            std::fflush(stdout);
        }
    }

    void Reconnect(QLocalSocket* socket) {
        ++dropped_;
        // Not from inside the socket's own signal.
        QMetaObject::invokeMethod(
            this,
            [this, socket] {
                if (socket->state() == QLocalSocket::UnconnectedState) {
                    socket->connectToServer(path_);
                }
            },
            Qt::QueuedConnection);
    }

    QString path_;
    int count_;
    QByteArray payload_;
    std::vector<std::unique_ptr<QLocalSocket>> sockets_;
    int connected_ = 0;
    int dropped_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    RaiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: desktop_idle_clients_helper SOCKET COUNT silent|partial|garbage\n");
        return 2;
    }
    Crowd crowd(arguments[1], arguments[2].toInt(), Payload(arguments[3]));

    // Standard input is read on a thread of its own: Windows cannot watch
    // a pipe with a socket notifier.
    std::thread reader([&app] {
        std::string line;
        while (std::getline(std::cin, line) && line.rfind("quit", 0) != 0) {
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = app.exec();
    reader.join();
    std::printf("dropped %d\n", crowd.Dropped());
    std::fflush(stdout);
    return status;
}
