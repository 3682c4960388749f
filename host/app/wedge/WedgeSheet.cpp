/*
 * Builds a wedge's contact sheet, one labelled picture per variant, drawing and encoding it while
 * variants are still ending. Take reads a variant's result from disk into a cell, keeps the cell
 * and draws it on a canvas whose finished rows go straight to the PNG encoder. Write adds the
 * variants never taken and finishes the file. If drawing along the way had to be given up, it
 * encodes the whole sheet from the kept cells instead.
 */
#include "WedgeSheet.h"

#include "ContactSheet.h"
#include "FastPng.h"
#include "VariantResult.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace edhost {

namespace {

constexpr int CellWidth = 320;

std::string Setting(const WedgeAxis& axis, const std::string& value)
{
    return axis.control + " " + value;
}

// A grid by axis needs every combination in its place, which a sample does not give, and a second
// axis to make the rows.
bool ByAxis(const WedgePlan& plan)
{
    return !plan.sample && plan.axes.size() >= 2;
}

SheetLayout Layout(const WedgePlan& plan)
{
    SheetLayout layout;
    layout.cellWidth = CellWidth;
    std::string axes;
    for (const WedgeAxis& axis : plan.axes)
        axes += (axes.empty() ? "" : " × ") + axis.control;
    layout.title = "wedge of " + std::to_string(plan.variants.size()) + " variants: " + axes + ", frame " +
                   std::to_string(plan.sheetAt) + " of " + std::to_string(plan.frames);
    if (!ByAxis(plan))
        return layout;
    const WedgeAxis& last = plan.axes.back();
    layout.columns = int(last.values.size());
    for (const std::string& value : last.values)
        layout.columnHeadings.push_back(Setting(last, value));
    // Relies on the last axis changing fastest in the variants' order. With axes of 2 and 3
    // values, the rows start at variants 0 and 3, and the loop ends at 6.
    for (std::size_t row = 0; row * last.values.size() < plan.variants.size(); ++row) {
        const Variant& first = plan.variants[row * last.values.size()];
        std::string heading;
        // Stops before the last axis, whose values head the columns.
        for (std::size_t i = 0; i + 1 < plan.axes.size(); ++i)
            heading += (i ? ", " : "") + Setting(plan.axes[i], first.values[i]);
        layout.rowHeadings.push_back(heading);
    }
    return layout;
}

SheetCell Cell(const std::string& dir, const WedgePlan& plan, const Variant& variant)
{
    SheetCell cell;
    for (std::size_t i = 0; i < plan.axes.size(); ++i)
        cell.label.push_back(Setting(plan.axes[i], variant.values[i]));
    const std::optional<VariantResult> result = ReadResult(ResultPath(dir, variant));
    // The result must come from the very options planned now; otherwise a picture left by an
    // earlier wedge with other settings would appear under this label.
    if (result && result->Succeeded() && result->record == VariantRecordArgs(plan, variant))
        cell.picture = QImage(QString::fromStdString(VariantPath(dir, variant, ".png")));
    // At the size it has on the sheet, which then leaves it as it is.
    if (!cell.picture.isNull())
        cell.picture = cell.picture.scaled(
            CellWidth, std::max(1, int(std::lround(double(CellWidth) * cell.picture.height() / cell.picture.width()))),
            Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Tells the cases apart in an extra label line. A success recorded with other options also
    // ends up as "no picture".
    if (cell.picture.isNull())
        cell.label.push_back(!result ? "no result" : result->Succeeded() ? "no picture" : "failed");
    return cell;
}

QtMessageHandler earlierHandler = nullptr;

// That Qt makes do without a runtime folder of the user's is no news here.
void QuietRuntimeNote(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) && earlierHandler != nullptr)
        earlierHandler(type, context, message);
}

} // namespace

// Text needs fonts, and fonts a QGuiApplication.
class SheetGui {
public:
    SheetGui()
    {
        // An application that exists already is used as it is; gui_ then stays empty and the
        // destructor leaves the message handler alone.
        if (QCoreApplication::instance() != nullptr)
            return;
        // The final 0 keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        earlierHandler = qInstallMessageHandler(QuietRuntimeNote);
        // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "emberdrift-host";
        static char* argv[] = {name, nullptr};
        gui_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    ~SheetGui()
    {
        if (!gui_)
            return;
        // The application goes first, so that messages from its shutdown still pass through the
        // filter.
        gui_.reset();
        qInstallMessageHandler(earlierHandler);
    }
    SheetGui(const SheetGui&) = delete;
    SheetGui& operator=(const SheetGui&) = delete;

private:
    std::unique_ptr<QGuiApplication> gui_;
};

std::string SheetPath(const std::string& dir)
{
    return dir + "/contact-sheet.png";
}

WedgeSheet::WedgeSheet(const std::string& dir, const WedgePlan& plan) : dir_(dir), plan_(plan) {}

// Defined here because SheetGui, which gui_ owns, is a complete type only in this file.
WedgeSheet::~WedgeSheet() = default;

void WedgeSheet::Prepare()
{
    if (gui_)
        return;
    gui_ = std::make_unique<SheetGui>();
    // Finding the first font reads the font configuration: now, not at the end.
    QFontMetrics(QFont(QStringLiteral("Liberation Sans"))).height();
}

void WedgeSheet::Take(std::size_t number)
{
    Prepare();
    SheetCell& cell = cells_[number] = Cell(dir_, plan_, plan_.variants[number]);
    Draw(number, cell);
}

// Every variant as it would be with a picture of the size of `first`'s.
void WedgeSheet::StartDrawing(const SheetCell& first)
{
    // The layout has to be fixed before the other pictures exist, so the first one stands in for
    // all. Draw checks each real cell against it with Fits.
    std::vector<SheetCell> expected;
    for (const Variant& variant : plan_.variants) {
        SheetCell cell{first.picture, {}};
        for (std::size_t i = 0; i < plan_.axes.size(); ++i)
            cell.label.push_back(Setting(plan_.axes[i], variant.values[i]));
        expected.push_back(std::move(cell));
    }
    canvas_ = std::make_unique<SheetCanvas>(expected, Layout(plan_));
    png_ = std::make_unique<FastPngRows>(canvas_->Sheet().width(), canvas_->Sheet().height());
}

// Giving up is final and costs only the head start, as Write can still encode from the cells. It
// happens when the first cell drawn has no picture to take a size from, or when a later one does
// not fit the layout.
void WedgeSheet::Draw(std::size_t number, const SheetCell& cell)
{
    if (gaveUpDrawing_)
        return;
    if (!Drawing() && !cell.picture.isNull())
        StartDrawing(cell);
    if (!Drawing() || !canvas_->Fits(number, cell)) {
        gaveUpDrawing_ = true;
        canvas_.reset();
        png_.reset();
        return;
    }
    // The canvas comes first: the encoder takes only rows the canvas reports as final, and this
    // cell may complete some.
    canvas_->Draw(number, cell);
    png_->Add(canvas_->Sheet(), canvas_->FinalRows());
}

bool WedgeSheet::Write(std::string& error)
{
    Prepare();
    std::vector<SheetCell> cells;
    for (std::size_t i = 0; i < plan_.variants.size(); ++i) {
        const auto taken = cells_.find(i);
        // Variants not taken in this run, such as those complete before a resumed wedge or run by
        // Slurm, are read from disk here.
        cells.push_back(taken != cells_.end() ? std::move(taken->second) : Cell(dir_, plan_, plan_.variants[i]));
        if (taken == cells_.end() || !Drawing() || !canvas_->Drawn(i))
            Draw(i, cells.back());
    }
    cells_.clear();
    bool written = false;
    QByteArray png;
    // Finish can also decline, in which case the sheet is drawn anew from the cells.
    if (Drawing() && png_->Finish(png))
        written = WriteEncodedPngFile(png, SheetPath(dir_), error);
    else // written once the last variant has ended: the faster encoder shortens the wedge's tail
        written = WriteContactSheet(cells, Layout(plan_), SheetPath(dir_), error, PngEffort::Fastest);
    // The canvas and encoder are released before the application whose fonts the drawing needed.
    canvas_.reset();
    png_.reset();
    gui_.reset();
    return written;
}

} // namespace edhost
