// FramePicture — `--picture FILE.png [--picture-at F]`: the picture of one
// frame of the run (by default the middle one), the same picture as
// `preview --png` draws of that frame, written whole once the run is done.
// A wedge draws each variant's frame this way and lays them out itself.
#pragma once

#include "PictureFile.h"
#include "RunPictures.h"

#include <string>

namespace edhost {

class FramePicture : public FrameSink {
public:
    FramePicture(std::string path, int frame, QSize size) : path_(std::move(path)), frame_(frame), size_(size) {}

    QSize PictureSize() const override { return size_; }
    bool Wants(int frame) const override { return frame == frame_; }
    bool Take(int, const QImage& picture, std::string&) override;
    bool Complete(std::string& error) override;
    bool PutInPlace(std::string& error) override { return file_.PutInPlace(error); }
    void Discard() override { file_.Discard(); }
    std::string Written() const override;

private:
    std::string path_;
    int frame_;
    QSize size_;
    QImage picture_;
    PictureFile file_;
};

} // namespace edhost
