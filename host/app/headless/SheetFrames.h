// SheetFrames — `--contact-sheet FILE.png [--sheet-frames N]`: N frames
// spread evenly over the run, the first and the last among them, drawn as
// the run goes and laid out on one sheet (ContactSheet), each labelled with
// its frame number, under a title that names the scenario.
#pragma once

#include "ContactSheet.h"
#include "PictureFile.h"
#include "RunPictures.h"

#include <string>
#include <vector>

namespace edhost {

inline constexpr int DefaultSheetFrames = 12;
// The sheet shows each picture this wide.
inline constexpr int SheetCellWidth = 320;

// `count` frames of 0 .. total − 1 spread evenly, the first and the last
// among them (one frame: the middle one); never more than `total`.
std::vector<int> SpreadFrames(int total, int count);

class SheetFrames : public FrameSink {
public:
    SheetFrames(std::string path, int count, int totalFrames, QSize size, std::string title);

    QSize PictureSize() const override { return size_; }
    bool Wants(int frame) const override;
    bool Take(int frame, const QImage& picture, std::string& error) override;
    bool Complete(std::string& error) override;
    bool PutInPlace(std::string& error) override { return file_.PutInPlace(error); }
    void Discard() override { file_.Discard(); }
    std::string Written() const override;

private:
    std::string path_;
    std::vector<int> frames_;
    QSize size_;
    SheetLayout layout_;
    std::vector<SheetCell> cells_;
    PictureFile file_;
};

} // namespace edhost
