#pragma once
// Decoding the picture files that picture commands show in play, a frame's share at a time. A file
// the game holds decoded costs nothing to show; a file not held costs its pixels. A frame decodes
// pictures of up to kPicturePixelsDecodedPerFrame pixels in all (16 M pixels, some fifty full
// screens, what some 30-50 ms of an ordinary PC decode): a picture that fits what is left is decoded
// at once and shown in its command's frame, as every picture of an ordinary game is. A larger one
// (up to 64 M pixels, 8192 x 8192) is shown all the same, with its size, its place in the list and
// its number, and counts against the bounds on pictures at once; only its drawing waits until the
// frames after have decoded it, a share each (media/graphics/shared_pictures.h: its rows are decoded
// at a pace), so that a flow switching a picture between such files every frame costs each frame
// no more than its share. The frame it is whole in follows from the count of pixels alone.
#include <cstdint>
#include <string>

class cFlowStage;
struct DDSURFACEDATA;

constexpr int64_t kPicturePixelsDecodedPerFrame = int64_t{1} << 24;

struct cPictureDecoding {
  int64_t nLeft = kPicturePixelsDecodedPerFrame;  // of this drawn frame's share
  int64_t nDecoded = 0;                           // pixels decoded in this drawn frame, at once and at a pace
  int64_t nMostDecoded = 0;                       // the most a drawn frame decoded while a picture was made at a pace
  int32_t nWaiting = 0;                           // shown pictures waiting for their file to be decoded
  int32_t bFailureSaid = 0;                       // a file found broken while waiting was reported
};

// Whether a picture command may decode a file of `pixels` in this frame at once; true counts them.
bool RoomToDecodePictureAtOnce(cFlowStage& stage, int64_t pixels);
// Makes `surface` (its list node, zeroed) the record of a picture whose file is decoded over the
// frames to come: no pixels until then, the size the file's headers give. False when the file cannot
// be made (reported as a broken file is).
bool StartPictureDecoding(cFlowStage& stage, DDSURFACEDATA& surface, const std::string& file, int width, int height);
// Whether the shown picture's record still waits for its file.
bool PictureWaitsForDecoding(const DDSURFACEDATA& surface);
// Once a drawn frame, before the pictures are drawn: the files being decoded take what is left of
// the frame's share, the shown pictures whose file is whole draw from it from this frame on, those
// whose file their command could not start start it, and the next frame's share starts.
void StepPictureDecoding(cFlowStage& stage);
// A stage set up afresh: nothing is decoded at a pace any more, the share starts whole.
void ResetPictureDecoding(cFlowStage& stage);
