#pragma once
// A session bus of a test's own (a real dbus-daemon), which the players the
// test starts inherit through DBUS_SESSION_BUS_ADDRESS.
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantList>
#include <QProcess>
#include <QString>
#include <memory>

#include "AppTestSupport.h"
#include "TestSupport.h"

namespace AppTest {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.setProgram("dbus-daemon");
        daemon_.setArguments({"--session", "--nofork", "--print-address"});
        daemon_.start();
        if (daemon_.waitForStarted(5000)) {
            TestSupport::WaitUntil([this] { return daemon_.canReadLine(); }, 10000);
            address_ = daemon_.readLine().trimmed();
        }
        if (!address_.isEmpty()) env_ = std::make_unique<EnvOverride>("DBUS_SESSION_BUS_ADDRESS", address_);
    }
    ~PrivateSessionBus() {
        env_.reset();
        if (connected_) QDBusConnection::disconnectFromBus(ConnectionName());
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    bool Ready() const { return !address_.isEmpty(); }
    QByteArray Address() const { return address_; }
    // The test's own connection to the bus, for watching signals.
    QDBusConnection Connection() {
        connected_ = true;
        return QDBusConnection::connectToBus(QString::fromUtf8(address_), ConnectionName());
    }

private:
    QString ConnectionName() const {
        return QStringLiteral("mpris-test-") + QString::number(daemon_.processId());
    }
    QProcess daemon_;
    QByteArray address_;
    std::unique_ptr<EnvOverride> env_;
    bool connected_ = false;
};

// The bus of a test program whose own process talks to "the session bus":
// that connection is made once per process, so the program has one bus.
inline PrivateSessionBus& ProgramSessionBus() {
    static PrivateSessionBus bus;
    return bus;
}

inline const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.sonvara");
inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

// A call to the player made as any bus client makes it; the reply (or the error).
inline QDBusMessage CallPlayer(const QString& interface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kBusName, kObjectPath, interface, method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 15000);
}

}  // namespace AppTest
