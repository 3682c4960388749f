/*
 * Runs the page-shot script under Node as a child process and turns its exit code, standard error
 * and printed JSON into a PageShotRun. CameraArguments supplies the options that describe the
 * view.
 */
#include "PageShot.h"

#include <QProcess>

PageShotRun RunPageShot(const QStringList& args)
{
    QProcess process;
    process.setProgram(QStringLiteral(NODE_EXECUTABLE));
    process.setArguments(QStringList{QStringLiteral(PAGE_SHOT_SCRIPT)} + args);
    process.start();
    PageShotRun run;
    // Leaves the code at -1, which NoBrowser counts as a reason to skip.
    if (!process.waitForStarted(30000)) {
        run.errors = "node (" NODE_EXECUTABLE ") cannot be started: " + process.errorString().toStdString();
        return run;
    }
    process.waitForFinished(240000);
    // A crash becomes -2, apart from -1 and 3, so it fails the test instead of skipping it.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.errors = process.readAllStandardError().toStdString();
    const QByteArray out = process.readAllStandardOutput();
    // With exceptions turned off, output that is not JSON gives a discarded value instead of
    // throwing.
    run.report = nlohmann::json::parse(out.begin(), out.end(), nullptr, false);
    return run;
}

QStringList CameraArguments(const Camera& camera, int width, int height)
{
    const QVector3D t = camera.target;
    return {QStringLiteral("--target"), QStringLiteral("%1,%2,%3").arg(t.x()).arg(t.y()).arg(t.z()),
            QStringLiteral("--distance"), QString::number(camera.distance),
            QStringLiteral("--yaw"), QString::number(camera.yawDegrees),
            QStringLiteral("--pitch"), QString::number(camera.pitchDegrees),
            QStringLiteral("--fov"), QString::number(camera.fovDegrees),
            QStringLiteral("--size"), QStringLiteral("%1x%2").arg(width).arg(height)};
}
