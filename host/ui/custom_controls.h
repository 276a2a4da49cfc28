#pragma once
// The host's custom controls: spinners, colour swatches, custom buttons and custom edit boxes.
//
// Get* returns the interface of a control of that kind (null for any other window); the control
// keeps it for its whole life, so a Release* call only ends the caller's use and getting it again
// is cheap. Interfaces must not be used after their dialog is destroyed.

#include <string>

#include "host/api.h"
#include "host/math/color.h"
#include "host/ui/window.h"

// Call once before creating dialogs with custom controls; the kit needs no set-up, the call keeps
// plug-in code in its familiar form.
HOST_API void InitCustomControls(void* instance);

// What a spinner linked to an edit holds.
enum EditSpinnerType {
    EDITTYPE_INT,
    EDITTYPE_FLOAT,
    EDITTYPE_UNIVERSE,
    EDITTYPE_POS_INT,
    EDITTYPE_POS_FLOAT
};

// A spinner: a value in a range, shown in its linked edit. Changes by the artist send
// CC_SPINNER_CHANGE to the dialog; changes by code do not.
class HOST_API ISpinnerControl {
public:
    explicit ISpinnerControl(HWND spinner) : spinner_(spinner) {}
    // Limits; with limitCurrent the current value is clamped into the new range.
    void SetLimits(int min, int max, BOOL limitCurrent = 1);
    void SetLimits(float min, float max, BOOL limitCurrent = 1);
    // Sets the value, clamped to the limits, and shows it in the linked edit.
    void SetValue(int value, BOOL notify);
    void SetValue(float value, BOOL notify);
    int GetIVal() const; // rounded to the nearest integer
    float GetFVal() const;
    // Shows the value in edit (a control of the same dialog) and reads typed values from it. The
    // type decides integer or real and whether negative values are allowed.
    void LinkToEdit(HWND edit, EditSpinnerType type);
    // The step of one arrow click of a real spinner (positive; others are ignored).
    void SetScale(float scale);
    void Enable(BOOL enable = 1);
    void Disable() { Enable(0); }
    BOOL IsEnabled() const;
    HWND GetHwnd() const { return spinner_; }

private:
    HWND spinner_;
};
HOST_API ISpinnerControl* GetISpinner(HWND spinner);
HOST_API void ReleaseISpinner(ISpinnerControl* spinner);

// A colour swatch. Changes by the artist send CC_COLOR_CHANGE to the dialog.
class HOST_API IColorSwatch {
public:
    explicit IColorSwatch(HWND swatch) : swatch_(swatch) {}
    COLORREF GetColor() const;
    Color GetAColor() const; // the colour as 0-1 floats
    // Sets the colour; with notify the dialog gets CC_COLOR_CHANGE as for the artist's change.
    COLORREF SetColor(COLORREF c, BOOL notify = 0); // returns the previous colour
    COLORREF SetColor(const Color& c, BOOL notify = 0);
    HWND GetHwnd() const { return swatch_; }

private:
    HWND swatch_;
};
HOST_API IColorSwatch* GetIColorSwatch(HWND swatch);
HOST_API void ReleaseIColorSwatch(IColorSwatch* swatch);

// A custom button: text and enabled state; clicks arrive as WM_COMMAND BN_CLICKED.
class HOST_API ICustButton {
public:
    explicit ICustButton(HWND button) : button_(button) {}
    void SetText(const std::string& text);
    std::string GetText() const;
    void Enable(BOOL enable = 1);
    void Disable() { Enable(0); }
    BOOL IsEnabled() const;
    HWND GetHwnd() const { return button_; }

private:
    HWND button_;
};
HOST_API ICustButton* GetICustButton(HWND button);
HOST_API void ReleaseICustButton(ICustButton* button);

// A custom edit box (Edit, IntegerEdit or FloatEdit controls).
class HOST_API ICustEdit {
public:
    explicit ICustEdit(HWND edit) : edit_(edit) {}
    void SetText(const std::string& text);
    void SetText(int value);
    void SetText(float value, int precision = 3);
    std::string GetText() const;
    // The text as a number; *valid (when given) tells whether it was one; 0 otherwise.
    int GetInt(BOOL* valid = nullptr) const;
    float GetFloat(BOOL* valid = nullptr) const;
    void Enable(BOOL enable = 1);
    void Disable() { Enable(0); }
    HWND GetHwnd() const { return edit_; }

private:
    HWND edit_;
};
HOST_API ICustEdit* GetICustEdit(HWND edit);
HOST_API void ReleaseICustEdit(ICustEdit* edit);
