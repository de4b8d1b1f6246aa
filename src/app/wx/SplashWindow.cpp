// The splash window and its picture.
#include "app/wx/SplashWindow.h"

#include "app/WindowPlacement.h"
#include "app/wx/MainFrame.h"
#include "ui/wx/WxText.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>
#include <optional>

namespace
{

const wxColour kFieldTop(20, 40, 78);
const wxColour kFieldBottom(38, 78, 140);
const wxColour kBand(236, 240, 246);
const wxColour kWire(150, 190, 240);
const wxColour kDevice(235, 242, 252);
const wxColour kEqual(110, 210, 130);

// In unscaled picture units, like the other coordinates here: the blue field ends and the light
// band starts at this height, so the two rectangles meet without a gap.
constexpr int kBandTop = 268;

// A small netlist: a row of devices on two rails, joined by wires.
void gDrawNetlist(wxGraphicsContext& gc, double left, double top)
{
    gc.SetPen(wxPen(kWire, 2));
    gc.StrokeLine(left, top, left + 130, top);
    gc.StrokeLine(left, top + 70, left + 130, top + 70);
    for (int i = 0; i < 4; ++i)
    {
        // Boxes are 16 wide at a pitch of 34, so x is left + 12, 46, 80 and 114; the last box ends
        // at left + 130, exactly where the rails end.
        const double x = left + 12 + i * 34;
        gc.StrokeLine(x + 8, top, x + 8, top + 22);
        gc.StrokeLine(x + 8, top + 48, x + 8, top + 70);
        gc.SetBrush(wxBrush(kDevice));
        gc.SetPen(wxPen(kWire, 2));
        gc.DrawRoundedRectangle(x, top + 22, 16, 26, 3);
        // The gap between two boxes is 34 - 16 = 18, so this wire runs from the previous box's
        // right edge, at half the box's height (22 + 26 / 2 = 35). The first box has no left
        // neighbour.
        if (i > 0)
            gc.StrokeLine(x - 18, top + 35, x, top + 35);
    }
}

} // namespace

wxBitmap gDrawSplashPicture(const CStringU& versionText, int scalePercent)
{
    const TSize size = gSplashSize(kSplashPictureWidth, kSplashPictureHeight, scalePercent);
    // An invalid bitmap stands for failure here and below; Create tests it with IsOk.
    if (size.width <= 0 || size.height <= 0)
        return wxBitmap();
    wxImage image(size.width, size.height);
    image.InitAlpha();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (!gc)
        return wxBitmap();
    // From here on coordinates are those of the picture at 96 dots per inch: at 150 percent the
    // band's top, 268, lands on pixel row 402.
    gc->Scale(scalePercent / 100.0, scalePercent / 100.0);

    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, kBandTop, kFieldTop, kFieldBottom));
    gc->DrawRectangle(0, 0, kSplashPictureWidth, kBandTop);
    gc->SetBrush(wxBrush(kBand));
    gc->DrawRectangle(0, kBandTop, kSplashPictureWidth, kSplashPictureHeight - kBandTop);

    gc->SetFont(wxFontInfo(40).Family(wxFONTFAMILY_SWISS).Bold(), *wxWHITE);
    gc->DrawText("ZMC", 32, 26);
    gc->SetFont(wxFontInfo(15).Family(wxFONTFAMILY_SWISS), wxColour(200, 220, 250));
    gc->DrawText(gTrWx(u"__$$Translatable$$_Layout versus schematic netlist comparison"), 34, 96);

    gDrawNetlist(*gc, 40, 160);
    gDrawNetlist(*gc, 330, 160);
    gc->SetPen(wxPen(kEqual, 7));
    gc->StrokeLine(222, 186, 296, 186);
    gc->StrokeLine(222, 206, 296, 206);

    // NOTE: the version text's top-left corner is at the place the layout names; the
    // font is the interface's sans-serif face at 14 pixels, as the picture is drawn at 96
    // dots per inch.
    gc->SetFont(wxFont(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_SWISS).Weight(wxFONTWEIGHT_MEDIUM)),
                *wxBLACK);
    gc->DrawText(gToWx(versionText), kSplashTextX, kSplashTextY - 6);
    // The context may hold its drawing back until it is destroyed, so it must go before the image
    // is turned into a bitmap.
    gc.reset();
    return wxBitmap(image);
}

CSplashDlg::CSplashDlg() = default;

bool CSplashDlg::Create(wxWindow* parent, const CStringU& versionText)
{
    if (!wxFrame::Create(parent, wxID_ANY, "ZMC", wxDefaultPosition, wxDefaultSize,
                         wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW))
        return false;
    m_versionText = versionText;
    // Scaling 100 turns the window's display scale into a percentage, for example 150 at a factor
    // of 1.5. It needs the window created above.
    const int scale = FromDIP(100);
    m_picture = gDrawSplashPicture(versionText, scale);
    if (!m_picture.IsOk())
        return false;
    const TSize size{m_picture.GetWidth(), m_picture.GetHeight()};
    TWindowPlacement stored;
    // Stays empty when no main window placement could be read, which tells gSplashRect to do
    // without one.
    std::optional<TWindowPlacement> placement;
    if (gReadWindowPlacement(stored, kMainWindowPlacementName))
        placement = stored;
    const TRect rect = gSplashRect(size, placement, CMainFrame::MonitorWorkAreas());
    // wxAutoBufferedPaintDC in OnPaint requires this style, under which the toolkit does not erase
    // the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    Bind(wxEVT_PAINT, &CSplashDlg::OnPaint, this);
    return true;
}

void CSplashDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.DrawBitmap(m_picture, 0, 0);
}
