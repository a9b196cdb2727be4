#pragma once

#include <QImage>

class TfrmMain;

// The primary track map drawn whole (background, outline, labels and cars) into a picture of its map
// image's size; a null picture while there is no map window or it has no image yet.
QImage PrimaryMapPicture(TfrmMain &main);
