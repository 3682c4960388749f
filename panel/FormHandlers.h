// FormHandlers — taking a form's handlers off its controls before the form
// goes. A form's controls outlive the form's own destructor (they are
// destroyed with its base widget afterwards), and the focused edit box of a
// closing window still commits its text then: without this its knob would
// call into a form that is already half gone.
#pragma once

class QWidget;

// Clears the change and paint handlers of the knobs and paint boxes inside
// `form` and cuts every signal connection from its controls to it.
void DetachHandlers(QWidget* form);
