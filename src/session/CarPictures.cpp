/*
 * Chooses a picture file for a car, decodes it through a function installed at run time and stores
 * the image in the car's record. The decoder and the folder override are shared by all calls, so
 * the decoder has to be set before pictures are loaded.
 */
#include "session/CarPictures.h"

#include "common/FileNames.h"
#include "common/ProgramEnvironment.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"

#include <QFile>
#include <array>

namespace {

// A static inside a function is created on first use, so it can be set whatever the initialisation
// order of other source files.
CarPictureDecoder &decoder()
{
    static CarPictureDecoder installed;
    return installed;
}

QString &carNumbersFolder()
{
    static QString folder;
    return folder;
}

struct PictureFile
{
    const char16_t *extension;
    const char *format;
};

constexpr PictureFile Bmp{u".bmp", "BMP"};
constexpr PictureFile Png{u".png", "PNG"};
constexpr PictureFile Jpg{u".jpg", "JPG"};

// Loads one file into the car's picture; false (and no picture) when it cannot be read.
bool loadPicture(TCompetitorInfo &car, const QString &path, const char *format)
{
    // Calling an empty std::function throws, so a missing decoder is treated like an unreadable
    // file.
    car.CarNumberImage = decoder() ? decoder()(path, format) : nullptr;
    if (car.CarNumberImage)
        return true;
    LogFile().writeError(QStringLiteral("FindCompetitor"), QStringLiteral("Could not load ") + path);
    return false;
}

} // namespace

void SetCarPictureDecoder(CarPictureDecoder decoder_)
{
    decoder() = std::move(decoder_);
}

QString CarNumbersFolder()
{
    return carNumbersFolder().isEmpty()
               ? ProgramEnvironment::fromApplication().programFolder() + QStringLiteral("CarNumbers/")
               : carNumbersFolder();
}

void SetCarNumbersFolder(const QString &folder)
{
    carNumbersFolder() = folder;
}

void LoadCarNumberPicture(TCompetitorInfo &car, bool hasOwnColors, const QString &bitmapPath)
{
    // Cleared first, so a car for which no file is found does not keep an earlier picture.
    car.CarNumberImage = nullptr;
    if (!bitmapPath.isEmpty()) {
        if (QFile::exists(bitmapPath))
            loadPicture(car, bitmapPath, Bmp.format);
        return;
    }
    const std::array<PictureFile, 3> order =
        hasOwnColors ? std::array{Bmp, Png, Jpg} : std::array{Png, Jpg, Bmp};
    for (const PictureFile &file : order) {
        // The number comes from the feed: it names a file in the folder, never a path out of it.
        const QString path =
            CarNumbersFolder() + SanitizeFileName(car.Number) + QString::fromUtf16(file.extension);
        if (!QFile::exists(path))
            continue;
        // Compares pointers, not text: the array holds copies of the constants, so Jpg's entry
        // carries the same format pointer.
        if (!loadPicture(car, path, file.format) && hasOwnColors && file.format == Jpg.format)
            CrossingStatusText = QStringLiteral("Could not load ") + path;
        // The first existing file ends the search even when it fails to decode: an unreadable .png
        // is not followed by a try at .jpg.
        return;
    }
}
