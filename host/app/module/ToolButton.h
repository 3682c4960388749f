// TsxToolButton — the host's tool button for a loaded module: the module's
// bitmap as icon, its description string as tooltip. A left click activates
// the tool (tsxOnLeftClick) and keeps the button down; a right click passes
// to tsxOnRightClick; the tool is deactivated (tsxDeactivate) when another
// tool of an exclusive button group is chosen, or when the host closes and
// calls Deactivate.
#pragma once

#include <QToolButton>

class QContextMenuEvent;

namespace edhost {

class PluginModule;

class TsxToolButton : public QToolButton {
    Q_OBJECT

public:
    // `module` must outlive the button's use; the host unloads it only after
    // the button's last call.
    TsxToolButton(PluginModule& module, QWidget* parent = nullptr);

    // Lets go of the tool: the button comes up and the module is told once.
    void Deactivate();

protected:
    void nextCheckState() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Toggled(bool down);

    PluginModule& module_;
};

} // namespace edhost
