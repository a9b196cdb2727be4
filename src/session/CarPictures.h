#pragma once

#include "session/CompetitorInfo.h"

#include <QString>
#include <functional>

// Car-number pictures: the file named by the car's "bitmap" colour key, or the car's picture in the
// "CarNumbers" folder beside the program.

// Decodes a picture file in the given format ("BMP", "PNG", "JPG") into an image, or gives null when the
// file cannot be read. The session model links no image library: the program installs a decoder at
// start-up; without one no picture is loaded.
using CarPictureDecoder = std::function<CarNumberImageRef(const QString &path, const char *format)>;
void SetCarPictureDecoder(CarPictureDecoder decoder);

// The folder of the car-number pictures: "CarNumbers/" in the program's folder, unless another was set
// (an empty folder goes back to the program's).
QString CarNumbersFolder();
void SetCarNumbersFolder(const QString &folder);

// Loads the first picture of the car that exists: the "bitmap" path when given (read as BMP, nothing
// else tried), else CarNumbers/<number>.bmp, .png, .jpg for a car with its own colour section, or .png,
// .jpg, .bmp for one without. A picture that cannot be read leaves the car without one and is logged; a
// car's own ".jpg" failing is also shown on the diagnostic line. Never asks the user: this runs on the
// feed path.
void LoadCarNumberPicture(TCompetitorInfo &car, bool hasOwnColors, const QString &bitmapPath);
