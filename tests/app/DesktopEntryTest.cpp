// The menu entry tells the desktop exactly the types the player plays, and
// is a valid desktop entry.
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/AudioFiles.h"

TEST(DesktopEntry, ItsMimeTypesAreTheTablesAndItValidates) {
    const QString path = TestSupport::SourceDir() + "data/sonvara.desktop";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("MimeType=")) lines << QString::fromUtf8(line.mid(9));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), (AudioFiles::MimeTypes() + AudioFiles::PlaylistMimeTypes()).join(';') + ';');

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {path});
    ASSERT_TRUE(validate.waitForFinished(30000));
    const QString said = QString::fromUtf8(validate.readAll());
    EXPECT_EQ(validate.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();  // not even a hint
}
