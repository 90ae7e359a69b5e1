// "https://" addresses: the same rule as "http://" everywhere the engine
// tests for an address, and certificates checked. The server is socat with a
// throw-away certificate in front of the loopback HTTP server; the library is
// told to trust that one certificate, never to skip the check.
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "AudioTestSupport.h"
#include "LoopbackHttpServer.h"
#include "audiolib/BassDecoder.h"

using namespace PlayerCore;
using AudioTest::EngineTest;
using AudioTest::LoopbackServer;
using AudioTest::ReadFixture;
using AudioTest::WaitFor;
using AudioTest::WaitUntilOpened;

namespace {

quint16 FreeLoopbackPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A TLS front for 127.0.0.1:backend that lives at most 60 s.
class TlsFront {
public:
    explicit TlsFront(quint16 backend) {
        if (!dir_.isValid()) return;
        cert_ = dir_.filePath("cert.pem");
        const QString key = dir_.filePath("key.pem");
        const int made = QProcess::execute(
            "openssl",
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
             "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", key, "-out", cert_});
        if (made != 0) return;
        port_ = FreeLoopbackPort();
        socat_.setStandardErrorFile(QProcess::nullDevice());  // the readiness probe makes it complain
        socat_.start("timeout",
                     {"60", "socat",
                      QString("OPENSSL-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork,cert=%2,key=%3,verify=0")
                          .arg(port_)
                          .arg(cert_, key),
                      QString("TCP:127.0.0.1:%1").arg(backend)});
        if (!socat_.waitForStarted(5000)) return;
        // Listening once a plain connect succeeds.
        ready_ = WaitFor(
            [this] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, port_);
                return s.waitForConnected(200);
            },
            5000);
    }
    ~TlsFront() {
        socat_.terminate();
        if (!socat_.waitForFinished(2000)) socat_.kill();
        socat_.waitForFinished(2000);
    }
    bool Ready() const { return ready_; }
    QString Cert() const { return cert_; }
    QString Url(const char* path) const { return QString("https://127.0.0.1:%1%2").arg(port_).arg(path); }

private:
    QTemporaryDir dir_;
    QString cert_;
    QProcess socat_;
    quint16 port_ = 0;
    bool ready_ = false;
};

}  // namespace

TEST(AddressRule, HttpAndHttpsInLowerCaseAreAddresses) {
    struct Case {
        const char* location;
        bool url;
    } cases[] = {
        {"http://host/live", true},
        {"https://host/live", true},
        {"https://", true},
        {"HTTP://host/x.mp3", false},
        {"HTTPS://host/x.mp3", false},
        {"Https://host/x.mp3", false},
        {"https:/host/x.mp3", false},
        {"httpx://host/", false},
        {"ftp://host/x.mp3", false},
        {"/music/https://x.mp3", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUrl(c.location), c.url) << c.location;
}

class BassHttps : public EngineTest {
protected:
    BassHttps() : server_(ReadFixture("tone.mp3")), tls_(server_.Port()) {}
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(tls_.Ready()) << "no TLS server (openssl, socat)";
    }
    void TearDown() override {
        BASS_SetTrustedCertificates(nullptr);
        EngineTest::TearDown();
    }
    LoopbackServer server_;
    TlsFront tls_;
};

TEST_F(BassHttps, AFileAndARadioStreamPlayOverTls) {
    const QByteArray cert = tls_.Cert().toUtf8();
    BASS_SetTrustedCertificates(cert.constData());
    OpenStream(tls_.Url("/file.mp3"));
    ASSERT_TRUE(WaitUntilOpened());
    ASSERT_FALSE(StreamEnded());
    EXPECT_EQ(GetSampleRate(), 22050);
    EXPECT_EQ(BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_END),
              static_cast<QWORD>(ReadFixture("tone.mp3").size()));
    SetVolume(0);
    PlayStream();
    EXPECT_TRUE(WaitFor([] { return StreamEnded(); }, 6000));
    EXPECT_GT(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE), 22050u * 2);

    OpenStream(tls_.Url("/live"));
    ASSERT_TRUE(WaitUntilOpened());
    ASSERT_FALSE(StreamEnded());
    EXPECT_EQ(GetBitRate(), 96);
    TaudioInfo info;
    EXPECT_TRUE(WaitFor(
        [&] {
            ReadTrackInfo("https://elsewhere.invalid/", info);  // the open stream's tags
            return info.Title == QString::fromUtf8("Loopback Artist - Живой эфир");
        },
        4000));
}

// Checked against the system's store, the throw-away certificate is refused:
// nothing plays and the stream ends as one that cannot be reached.
TEST_F(BassHttps, AnUntrustedCertificateIsRefused) {
    BASS_SetTrustedCertificates(nullptr);
    OpenStream(tls_.Url("/file.mp3"));
    SetVolume(0);
    PlayStream();
    ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, (bassimpl::kNetworkTimeoutSeconds + 3) * 1000));
    EXPECT_EQ(BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE), 0u);
    EXPECT_EQ(GetSampleRate(), 0);
    EXPECT_STREQ(BASS_StreamGetFailure(CurrentStream), "сертификат станции отклонён");
    // The prefix in capitals is a file name, and no such file exists.
    QString upper = tls_.Url("/file.mp3");
    upper.replace(0, 8, "HTTPS://");
    OpenStream(upper);
    EXPECT_EQ(CurrentStream, 0u);
}
