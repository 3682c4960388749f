// TsxPlug — the frame between the host and the plug-in: the four exports,
// the description record and the frame's module-level state.
#pragma once

#include <QPointer>

#include <cstddef>
#include <cstdint>

class QObject;
class TTsxMainForm;

// The description record the host passes to tsxGetData (100 bytes,
// little-endian). The frame writes the four fields and nothing else: bytes
// of a text field behind its NUL keep what the host put there.
struct TTsxData {
    char Name[32];
    char Vendor[64];
    uint16_t BitmapId;
    uint16_t StringId;
};
static_assert(offsetof(TTsxData, Vendor) == 32);
static_assert(offsetof(TTsxData, BitmapId) == 96);
static_assert(offsetof(TTsxData, StringId) == 98);
static_assert(sizeof(TTsxData) == 100);

#define TSX_EXPORT __attribute__((visibility("default")))

extern "C" {
TSX_EXPORT void tsxGetData(TTsxData* data, uint32_t unused);
TSX_EXPORT int32_t tsxOnLeftClick(void);
TSX_EXPORT void tsxDeactivate(void);
TSX_EXPORT void tsxOnRightClick(void);
}

// Each text is copied whole with its NUL, never cut: it must fit its field.
inline constexpr char TsxName[] = "Kilnworks Tsx";
inline constexpr char TsxVendor[] = "Quorvane";
static_assert(sizeof(TsxName) <= sizeof(TTsxData::Name), "TsxName must stay within 31 characters");
static_assert(sizeof(TsxVendor) <= sizeof(TTsxData::Vendor), "TsxVendor must stay within 63 characters");
inline constexpr uint16_t TsxBitmapId = 101;
inline constexpr uint16_t TsxStringId = 1;

// Set when the library's finalization begins; from then on the host's
// deactivation no longer reaches the window.
extern bool TsxFinalized;
// The tool window, made by the first left click. Guarded: it reads null
// once the window is gone, so no export can reach a destroyed window.
extern QPointer<TTsxMainForm> TsxMainForm;
// The library's application object: owns the panels, which go with it.
extern QObject* TsxApplication;

// The library's finalization: sets TsxFinalized, then destroys the
// application object and with it the panels. Runs at unload.
void TsxFinalize();
