#pragma once
// Builds small complete skins in a folder for the skin tests: a mask whose
// top-left pixel is the cut-away colour, three flat-coloured whole-window
// pictures (so every cut piece is recognisable after JPEG), two thumbs, and a
// skin.ini that places every component. Tests change single values before
// Write() to make the skin they need.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace SkinTest {

inline const QColor kCut(255, 0, 255);        // mask background
inline const QColor kBody(0, 0, 0);           // mask inside
inline const QColor kMain(0, 0, 200);         // Main picture
inline const QColor kOver(0, 200, 0);         // Over picture
inline const QColor kDown(200, 0, 0);         // Down picture
inline const QColor kThumb(255, 255, 255);    // seek thumb
inline const QColor kDragThumb(255, 255, 0);  // seek thumb while dragging

// True when two colours are the same up to JPEG's small errors.
inline bool Near(QRgb a, const QColor& b, int tolerance = 24) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

inline bool WriteJpeg(const QString& path, int w, int h, const QColor& colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path, "JPG", 100);
}

struct SkinBuilder {
    int width = 400;
    int height = 300;
    // The inside of the mask: everything but a 2-pixel border.
    int border = 2;
    int thumbWidth = 10;
    int thumbHeight = 8;
    // Values of skin.ini by (section, key); an empty QString removes the key.
    QMap<QPair<QString, QString>, QString> values;

    SkinBuilder() {
        Set("SCREEN", "Mask", "mask.bmp");
        Set("SCREEN", "Main", "main.jpg");
        Set("SCREEN", "Over", "over.jpg");
        Set("SCREEN", "Down", "down.jpg");
        static const char* buttons[16] = {
            "BUTTON_PLAY",     "BUTTON_STOP",   "BUTTON_SKIP",     "BUTTON_REVERSE",
            "BUTTON_MUTE",     "BUTTON_REPEAT", "BUTTON_SHUFFLE",  "BUTTON_PLAYLIST",
            "BUTTON_ADD",      "BUTTON_REMOVE", "BUTTON_LOAD",     "BUTTON_SAVE",
            "BUTTON_INTERNET", "BUTTON_ABOUT",  "BUTTON_MINIMIZE", "BUTTON_QUIT"};
        for (int i = 0; i < 16; ++i)
            Set("BUTTONINFO", QString::number(i + 1),
                QStringLiteral("%1,%2,10,20,16,hint %3").arg(buttons[i]).arg(10 + 22 * i).arg(i + 1));
        Set("TRACKBARINFO", "1", "TRACKBAR_SONG,thumb.jpg,thumbdrag.jpg,20,40,200,8");
        Set("PROGRESSINFO", "1", "PROGRESS_VOLUME,volume,250,40,49,8");
        Set("PLAYLISTBOX", "1", "PLAY_LIST,20,150,300,100");
        static const char* labels[10] = {"Curent_Time",  "Total_Time",  "File_BitRate", "File_FreqRate",
                                         "Channel_Mode", "File_Format", "List_Count",   "Opt_Mute",
                                         "Opt_Repeat",   "Opt_Shuffle"};
        for (int i = 0; i < 10; ++i)
            Set("DISPLAYBOX", QString::number(i + 1),
                QStringLiteral("%1,%2,60,36,12,Sans,8,65280,-1,cap%3")
                    .arg(labels[i])
                    .arg(10 + 38 * i)
                    .arg(i + 1));
        Set("DISPLAYBOX", "11", "Info_Box,20,80,300,12,Sans,9,16777215,-1");
        Set("DISPLAYBOX", "12", "VIS_BOX,20,100,92,30");
        Set("PLAYLISTPANEL", "1", "0,140");
    }

    void Set(const QString& section, const QString& key, const QString& value) {
        values[{section, key}] = value;
    }
    void Remove(const QString& section, const QString& key) { values.remove({section, key}); }

    QImage Mask() const {
        QImage mask(width, height, QImage::Format_RGB32);
        mask.fill(kCut);
        for (int y = border; y < height - border; ++y)
            for (int x = border; x < width - border; ++x) mask.setPixelColor(x, y, kBody);
        return mask;
    }

    // Writes the skin into folder (created; ends in "/"). Returns false on a write failure.
    bool Write(const QString& folder) const {
        QDir().mkpath(folder);
        QString ini;
        QString section;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().first != section) {
                section = it.key().first;
                ini += "[" + section + "]\r\n";
            }
            ini += it.key().second + "=" + it.value() + "\r\n";
        }
        QFile f(folder + "skin.ini");
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ini.toUtf8());
        f.close();
        return Mask().save(folder + "mask.bmp", "BMP") &&
               WriteJpeg(folder + "main.jpg", width, height, kMain) &&
               WriteJpeg(folder + "over.jpg", width, height, kOver) &&
               WriteJpeg(folder + "down.jpg", width, height, kDown) &&
               WriteJpeg(folder + "thumb.jpg", thumbWidth, thumbHeight, kThumb) &&
               WriteJpeg(folder + "thumbdrag.jpg", thumbWidth, thumbHeight, kDragThumb);
    }
};

}  // namespace SkinTest
