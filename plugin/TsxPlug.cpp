#include "TsxPlug.h"

#include "FloatControl.h"
#include "TsxMain.h"

#include <QApplication>

#include <cstring>

bool TsxFinalized = false;
QPointer<TTsxMainForm> TsxMainForm;
QObject* TsxApplication = nullptr;

namespace {

// The tool window needs the host's widget application; a host without one
// (a command-line host that only reads the description) gets no window.
bool CanCreateWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QObject* ApplicationObject()
{
    if (TsxApplication == nullptr) {
        TsxApplication = new QObject;
        TsxApplication->setObjectName(QStringLiteral("TsxApplication"));
    }
    return TsxApplication;
}

void CopyText(char* field, const char* text)
{
    std::memcpy(field, text, std::strlen(text) + 1);
}

// Loading is the only moment the frame works unasked: the plug-in's
// arithmetic relies on masked exceptions (a division by zero gives an
// infinity, never a fault) and on rounding to nearest.
__attribute__((constructor)) void TsxLoad()
{
    edplatform::SetPluginFloatState();
}

// Runs before the module's static objects are destroyed, while everything
// the panels use is still there. The host unloads the module before its
// widget application goes away.
__attribute__((destructor)) void TsxUnload()
{
    TsxFinalize();
}

} // namespace

void TsxFinalize()
{
    TsxFinalized = true;
    // A host that leaves the module loaded past the end of its widget
    // application has its windows torn down already; deleting ours then
    // would crash the exit, so they are left to the process's end.
    if (QCoreApplication::instance() != nullptr)
        delete TsxApplication;
    TsxApplication = nullptr;
}

extern "C" {

void tsxGetData(TTsxData* data, uint32_t)
{
    CopyText(data->Name, TsxName);
    CopyText(data->Vendor, TsxVendor);
    data->BitmapId = TsxBitmapId;
    data->StringId = TsxStringId;
}

int32_t tsxOnLeftClick(void)
{
    if (TsxMainForm.isNull()) {
        if (!CanCreateWindows())
            return 0;
        TsxMainForm = CreateTsxMainForm(ApplicationObject());
    }
    return TsxMainForm->HostLeftClick();
}

void tsxDeactivate(void)
{
    if (TsxFinalized)
        return;
    if (!TsxMainForm.isNull())
        TsxMainForm->HostDeactivate();
}

void tsxOnRightClick(void)
{
    if (!TsxMainForm.isNull())
        TsxMainForm->HostRightClick();
}

} // extern "C"
