// The web page of the default recording, loaded in headless Chromium up to
// its first frame drawn. The recording and its page are made once; each
// iteration is one load in a browser of its own, timed by page-shot from
// asking for the page to the page's ready (the browser's start is not
// counted), and reported as manual time.
#include "WebPage.h"

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

struct Page {
    QTemporaryDir folder;
    std::string path;
    std::uint64_t bytes = 0;
    std::string error;
};

std::string Run(const QString& program, const QStringList& args, QByteArray& out)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(30000))
        return program.toStdString() + " cannot be started: " + process.errorString().toStdString();
    process.waitForFinished(300000);
    out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program.toStdString() + " failed: " + process.readAllStandardError().toStdString();
    return {};
}

Page& DefaultRecordingPage()
{
    static Page page;
    if (!page.path.empty() || !page.error.empty())
        return page;
    const QString glb = page.folder.filePath(QStringLiteral("fountain.glb"));
    QByteArray out;
    page.error = Run(QStringLiteral(EMBERDRIFT_HOST), {QStringLiteral("record"), QStringLiteral("--quiet"),
                                                       QStringLiteral("-o"), glb}, out);
    if (!page.error.empty())
        return page;
    const std::string html = page.folder.filePath(QStringLiteral("fountain.html")).toStdString();
    edexport::WebPageResult result;
    if (edexport::WriteWebPage(glb.toStdString(), html, result, page.error)) {
        page.path = html;
        page.bytes = result.bytes;
    }
    return page;
}

void BM_WebPageFirstFrame(benchmark::State& state)
{
    Page& page = DefaultRecordingPage();
    if (!page.error.empty()) {
        state.SkipWithError(page.error.c_str());
        return;
    }
    for (auto _ : state) {
        QByteArray out;
        const std::string error = Run(QStringLiteral(NODE_EXECUTABLE),
                                      {QStringLiteral(PAGE_SHOT_SCRIPT), QString::fromStdString(page.path),
                                       QStringLiteral("--loads"), QStringLiteral("1")},
                                      out);
        const nlohmann::json report = nlohmann::json::parse(out.begin(), out.end(), nullptr, false);
        if (!error.empty() || !report.contains("loads") || report["loads"].empty()) {
            state.SkipWithError(("page-shot: " + error + out.toStdString()).c_str());
            return;
        }
        state.SetIterationTime(report["loads"][0]["seconds"].get<double>());
    }
    state.counters["page_MB"] = double(page.bytes) / 1e6;
}

BENCHMARK(BM_WebPageFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
