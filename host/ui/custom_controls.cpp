/*
 * Implements the host's custom controls as small interface objects that hold only a window handle,
 * while the real state lives in the registry's ui::Window records. Spinner and swatch calls
 * resolve the handle and check the control's kind each time; button and edit calls mostly forward
 * to the general window text and enable functions. A spinner's SetValue and LinkToEdit both end in
 * SetSpinnerValue, which keeps the linked edit's text in step with the value. With notify set, the
 * parent gets its message after the new state is stored.
 */
#include "host/ui/custom_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/ui/dialogs.h"
#include "host/ui/registry.h"

namespace {

ui::Window* spinnerWindow(HWND h) {
    return ui::detail::ControlOf(h, {ControlKind::Spinner});
}
ui::Window* swatchWindow(HWND h) {
    return ui::detail::ControlOf(h, {ControlKind::ColorSwatch});
}

ui::Window* editWindow(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    return w && ui::detail::IsEdit(*w) ? w : nullptr;
}

// The interface a control keeps for its whole life, made on first request.
template <class I> I* keptInterface(ui::Window* w, std::unique_ptr<I> ui::Window::*kept) {
    // The window owns the object through the unique_ptr member that kept points to, so callers
    // only borrow the pointer and get the same one on each request.
    if (!w)
        return nullptr;
    if (!(w->*kept))
        w->*kept = std::make_unique<I>(w->handle);
    return (w->*kept).get();
}

// The integer flag follows the SetLimits overload that was called: SetLimits(0, 10) makes the
// spinner integer and SetLimits(0.0f, 10.0f) makes it real, replacing what LinkToEdit chose
// earlier.
void setLimits(HWND h, double min, double max, bool integer, bool limitCurrent) {
    ui::Window* w = spinnerWindow(h);
    if (!w)
        return;
    w->spinner.integer = integer;
    // Limits may come in either order: (10, 0) is stored as min 0 and max 10. std::clamp requires
    // a lower bound that does not exceed the upper one.
    w->spinner.min = std::min(min, max);
    w->spinner.max = std::max(min, max);
    if (limitCurrent)
        w->spinner.value = std::clamp(w->spinner.value, w->spinner.min, w->spinner.max);
    ui::detail::Changed(*w, ui::Change::Spinner);
}

void setValue(HWND h, double value, bool notify) {
    ui::Window* w = spinnerWindow(h);
    if (!w)
        return;
    ui::detail::SetSpinnerValue(*w, value);
    // The control's id travels in the low word of wParam and the interface in lParam. A handler
    // that calls GetIVal or GetFVal already sees the new value.
    if (notify)
        SendMessage(w->parent, CC_SPINNER_CHANGE, MAKEWPARAM(static_cast<unsigned>(w->id), 0),
                    reinterpret_cast<LPARAM>(GetISpinner(h)));
}

} // namespace

void InitCustomControls(void*) {}

namespace ui::detail {

// Clamps to the limits, then rounds for integer spinners. With limits 0 to 10, an integer spinner
// turns 12.6 into 10 and 3.5 into 4.
void SetSpinnerValue(Window& w, double value) {
    double v = std::clamp(value, w.spinner.min, w.spinner.max);
    if (w.spinner.integer)
        v = std::round(v);
    w.spinner.value = v;
    Changed(w, Change::Spinner);
    // The text is written directly rather than through SetWindowText, so updating the edit from
    // here does not send EN_CHANGE.
    if (Window* edit = FromHandle(w.spinner.linkedEdit)) {
        edit->text = FormatNumber(v, w.spinner.integer);
        Changed(*edit, Change::Text);
    }
}

} // namespace ui::detail

void ISpinnerControl::SetLimits(int min, int max, BOOL limitCurrent) {
    setLimits(spinner_, min, max, true, limitCurrent);
}

void ISpinnerControl::SetLimits(float min, float max, BOOL limitCurrent) {
    setLimits(spinner_, min, max, false, limitCurrent);
}

void ISpinnerControl::SetValue(int value, BOOL notify) {
    setValue(spinner_, value, notify);
}

void ISpinnerControl::SetValue(float value, BOOL notify) {
    setValue(spinner_, value, notify);
}

int ISpinnerControl::GetIVal() const {
    ui::Window* w = spinnerWindow(spinner_);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return w ? static_cast<int>(std::lround(w->spinner.value)) : 0;
}

float ISpinnerControl::GetFVal() const {
    ui::Window* w = spinnerWindow(spinner_);
    return w ? static_cast<float>(w->spinner.value) : 0.0f;
}

void ISpinnerControl::LinkToEdit(HWND edit, EditSpinnerType type) {
    ui::Window* w = spinnerWindow(spinner_);
    ui::Window* e = editWindow(edit);
    if (!w)
        return;
    // A handle that is not an edit clears the link, but the type below still applies to the
    // spinner.
    w->spinner.linkedEdit = e ? edit : nullptr;
    w->spinner.integer = type == EDITTYPE_INT || type == EDITTYPE_POS_INT;
    // The positive types only raise the lower limit: -5 becomes 0, while 2 stays 2.
    if (type == EDITTYPE_POS_INT || type == EDITTYPE_POS_FLOAT)
        w->spinner.min = std::max(w->spinner.min, 0.0);
    // Setting the current value again applies the new type and limit to it and fills the newly
    // linked edit; 2.6 linked as EDITTYPE_INT becomes 3 if the limits allow it.
    ui::detail::SetSpinnerValue(*w, w->spinner.value);
}

void ISpinnerControl::SetScale(float scale) {
    if (ui::Window* w = spinnerWindow(spinner_))
        w->spinner.scale = scale > 0 ? scale : w->spinner.scale;
}

void ISpinnerControl::Enable(BOOL enable) {
    EnableWindow(spinner_, enable);
    // The linked edit follows the spinner, so the pair is enabled or disabled together.
    if (ui::Window* w = spinnerWindow(spinner_))
        EnableWindow(w->spinner.linkedEdit, enable);
}

BOOL ISpinnerControl::IsEnabled() const {
    return IsWindowEnabled(spinner_);
}

ISpinnerControl* GetISpinner(HWND spinner) {
    return keptInterface(spinnerWindow(spinner), &ui::Window::spinnerInterface);
}

void ReleaseISpinner(ISpinnerControl*) {}

COLORREF IColorSwatch::GetColor() const {
    ui::Window* w = swatchWindow(swatch_);
    return w ? w->colour : 0;
}

Color IColorSwatch::GetAColor() const {
    COLORREF c = GetColor();
    return {GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f};
}

COLORREF IColorSwatch::SetColor(COLORREF c, BOOL notify) {
    ui::Window* w = swatchWindow(swatch_);
    if (!w)
        return 0;
    COLORREF previous = w->colour;
    // Only the 24 colour bits are kept: 0xFF0000FF is stored as 0x0000FF.
    w->colour = c & 0xffffff;
    ui::detail::Changed(*w, ui::Change::Colour);
    if (notify)
        SendMessage(w->parent, CC_COLOR_CHANGE, MAKEWPARAM(static_cast<unsigned>(w->id), 0),
                    reinterpret_cast<LPARAM>(this));
    return previous;
}

COLORREF IColorSwatch::SetColor(const Color& c, BOOL notify) {
    // Clamping comes first so that a component outside 0 to 1 cannot spill into its neighbours:
    // 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
    auto byte = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return SetColor(RGB(byte(c.r), byte(c.g), byte(c.b)), notify);
}

IColorSwatch* GetIColorSwatch(HWND swatch) {
    return keptInterface(swatchWindow(swatch), &ui::Window::swatchInterface);
}

void ReleaseIColorSwatch(IColorSwatch*) {}

void ICustButton::SetText(const std::string& text) {
    SetWindowText(button_, text);
}
std::string ICustButton::GetText() const {
    return GetWindowText(button_);
}
void ICustButton::Enable(BOOL enable) {
    EnableWindow(button_, enable);
}
BOOL ICustButton::IsEnabled() const {
    return IsWindowEnabled(button_);
}

// Plain push buttons are accepted as well as custom ones.
ICustButton* GetICustButton(HWND button) {
    return keptInterface(ui::detail::ControlOf(button, {ControlKind::CustomButton, ControlKind::Button}),
                         &ui::Window::buttonInterface);
}

void ReleaseICustButton(ICustButton*) {}

// All three SetText overloads go through SetWindowText, so the edit's length limit applies and
// EN_CHANGE is sent.
void ICustEdit::SetText(const std::string& text) {
    SetWindowText(edit_, text);
}
void ICustEdit::SetText(int value) {
    SetWindowText(edit_, std::to_string(value));
}

void ICustEdit::SetText(float value, int precision) {
    char buf[64];
    // The precision cap keeps the text within buf: the largest float needs 39 digits before the
    // point, so with a sign, the point and 12 decimals it takes 53 characters plus the terminator.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(precision, 0, 12), static_cast<double>(value));
    SetWindowText(edit_, buf);
}

std::string ICustEdit::GetText() const {
    return GetWindowText(edit_);
}

int ICustEdit::GetInt(BOOL* valid) const {
    double v = 0;
    // The range is checked while the number is still a double, because casting an out-of-range
    // double to int is undefined. "3000000000" therefore gives 0 and a false *valid.
    bool ok = ui::detail::ParseNumber(GetText(), true, v) && v >= -2147483648.0 && v <= 2147483647.0;
    if (valid)
        *valid = ok;
    return ok ? static_cast<int>(v) : 0;
}

float ICustEdit::GetFloat(BOOL* valid) const {
    double v = 0;
    bool ok = ui::detail::ParseNumber(GetText(), false, v);
    if (valid)
        *valid = ok;
    return ok ? static_cast<float>(v) : 0.0f;
}

void ICustEdit::Enable(BOOL enable) {
    EnableWindow(edit_, enable);
}

ICustEdit* GetICustEdit(HWND edit) {
    return keptInterface(editWindow(edit), &ui::Window::editInterface);
}

void ReleaseICustEdit(ICustEdit*) {}
