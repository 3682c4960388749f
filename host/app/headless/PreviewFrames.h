// PreviewFrames — `preview --png DIR`: the run's pictures after chosen
// frames (every K-th, from frame 0), each written as DIR/frame-NNNN.png
// (whole or not at all, PictureFile) as soon as it is drawn.
#pragma once

#include "RunPictures.h"

#include <string>
#include <vector>

namespace edhost {

class PreviewFrames : public FrameSink {
public:
    PreviewFrames(std::string dir, int every, int totalFrames, QSize size);

    QSize PictureSize() const override { return size_; }
    bool Wants(int frame) const override { return frame % every_ == 0; }
    bool Take(int frame, const QImage& picture, std::string& error) override;
    bool Complete(std::string&) override { return true; }
    bool PutInPlace(std::string&) override { return true; }
    // Takes back every picture this run wrote.
    void Discard() override;
    std::string Written() const override;

private:
    std::string PathOf(int frame) const;

    std::string dir_;
    int every_;
    int digits_;
    QSize size_;
    std::vector<std::string> written_;
};

} // namespace edhost
