#pragma once
// Reading the skin's picture files. Every failure becomes an AppError with the
// text the user sees; a bad file never ends the program.
#include <QByteArray>
#include <QImage>
#include <QString>

// The whole file, or AppError "Cannot open file "<path>". <system reason>";
// a FIFO, a device or a file larger than a picture can be fails at once.
QByteArray ReadSkinFile(const QString& path);

// Decodes a JPEG picture into a new RGB32 image of its full size.
// AppError "Cannot open file ..." or "JPEG error #<libjpeg message code>".
QImage LoadSkinPicture(const QString& path);
// The same for JPEG bytes already in memory.
QImage DecodeJpeg(const QByteArray& data);

// Loads a Windows bitmap (the mask) as RGB32.
// AppError "Cannot open file ..." or "Bitmap image is not valid".
QImage LoadSkinBitmap(const QString& path);
// The same for bitmap bytes already in memory.
QImage DecodeSkinBitmap(const QByteArray& data);
