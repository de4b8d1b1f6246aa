// The start-up splash: a borderless window showing the product picture with the version
// text written into it, scaled to the screen and centred on the main window's stored
// place (or on the desktop). The picture is drawn here: the product name on a blue field
// with two small netlists joined by an equal sign, and a light band at the bottom that
// carries the version text.
#pragma once

#include "app/SplashLayout.h"
#include "strings/CStringU.h"

#include <wx/bitmap.h>
#include <wx/frame.h>

class CSplashDlg : public wxFrame
{
public:
    CSplashDlg();

    // Creates the window, draws the picture with the version text and places the window;
    // false when the window or the picture cannot be made. Showing is the caller's step.
    bool Create(wxWindow* parent, const CStringU& versionText);

    // The picture shown, at its screen size.
    const wxBitmap& Picture() const { return m_picture; }
    // The version text written into the picture.
    const CStringU& VersionText() const { return m_versionText; }

private:
    void OnPaint(class wxPaintEvent& event);

    wxBitmap m_picture;
    CStringU m_versionText;
};

// The splash picture at 96 dots per inch (kSplashPictureWidth x kSplashPictureHeight) with
// the version text at (kSplashTextX, kSplashTextY), then scaled by the percent.
wxBitmap gDrawSplashPicture(const CStringU& versionText, int scalePercent);
