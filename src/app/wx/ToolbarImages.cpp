// Toolbar images: the theme's icons for the standard commands and our own drawings for the
// verification commands.
#include "app/wx/ToolbarImages.h"

#include "ui/CommandRules.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>

namespace
{

// Supplies toolbar pictures by command id: a fixed table maps common commands to the theme's art,
// while the run, stop and queue commands are painted on a transparent canvas. A request tries the
// painted shapes first, then searches the table, and yields an empty bitmap when neither knows the
// id. The button list fixes the order; the strip walks it without its separators and places each
// picture in its own slot. The disabled variant is computed from a finished bitmap, whichever
// source it came from.
struct TArtImage
{
    int commandId;
    const char* artId;
};

const TArtImage kArtImages[] = {
    {wxID_NEW, wxART_NEW},
    {wxID_OPEN, wxART_FILE_OPEN},
    {wxID_SAVE, wxART_FILE_SAVE},
    {wxID_PRINT, wxART_PRINT},
    {wxID_PREVIEW, "document-print-preview"},
    {wxID_CUT, wxART_CUT},
    {wxID_COPY, wxART_COPY},
    {wxID_PASTE, wxART_PASTE},
    {wxID_UNDO, wxART_UNDO},
    {wxID_REDO, wxART_REDO},
    {wxID_FIND, wxART_FIND},
    {kCmdUsersGuide, wxART_HELP_BOOK},
};

// A transparent square bitmap and a graphics context drawing on it in units of 1/24 of
// the size, so the shapes below are written once for every size.
class TIconCanvas
{
public:
    explicit TIconCanvas(int size) : m_image(size, size)
    {
        // A new wxImage has no alpha channel, so it is added and zeroed before the context is
        // created; otherwise the background would be opaque.
        m_image.InitAlpha();
        std::fill_n(m_image.GetAlpha(), size * size, 0);
        m_context.reset(wxGraphicsContext::Create(m_image));
        m_context->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // At size 48 the factor is 2, so a pen of width 1 becomes two pixels wide.
        m_context->Scale(size / 24.0, size / 24.0);
    }

    wxGraphicsContext& Context() { return *m_context; }

    wxBitmap Finish()
    {
        // The context must be destroyed first: only then is its drawing sure to be in the image
        // that the bitmap is made from. Nothing can be drawn on the canvas afterwards.
        m_context.reset();
        return wxBitmap(m_image);
    }

private:
    wxImage m_image;
    // Declared after the image so that it is destroyed before it, since it draws into that image.
    std::unique_ptr<wxGraphicsContext> m_context;
};

const wxColour kGreen(46, 160, 67);
const wxColour kGreenEdge(22, 110, 40);
const wxColour kRed(214, 48, 49);
const wxColour kRedEdge(150, 20, 24);
const wxColour kPaper(250, 250, 250);
const wxColour kInk(70, 80, 95);
const wxColour kBlue(40, 110, 200);

// A right-pointing triangle in the box.
void gDrawPlay(wxGraphicsContext& gc, double left, double top, double size)
{
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(left, top);
    // 0.87 is about half the square root of three, which makes the triangle nearly equilateral:
    // with size 17 the tip lies 14.79 units right of the left edge.
    path.AddLineToPoint(left + size * 0.87, top + size / 2);
    path.AddLineToPoint(left, top + size);
    path.CloseSubpath();
    gc.SetBrush(wxBrush(kGreen));
    gc.SetPen(wxPen(kGreenEdge, 1));
    gc.DrawPath(path);
}

// A sheet with list lines, the queue.
void gDrawList(wxGraphicsContext& gc)
{
    gc.SetBrush(wxBrush(kPaper));
    gc.SetPen(wxPen(kInk, 1));
    // Half-unit edges let the one-unit outline cover whole pixels at size 24, for example x from 3
    // to 4 on the left.
    gc.DrawRoundedRectangle(3.5, 2.5, 15, 19, 1.5);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kInk).Width(1.6)));
    for (double y : {7.0, 11.0, 15.0})
        gc.StrokeLine(6.5, y, 15.5, y);
}

wxBitmap gDrawRun(int size)
{
    TIconCanvas canvas(size);
    gDrawPlay(canvas.Context(), 6, 3.5, 17);
    return canvas.Finish();
}

wxBitmap gDrawStop(int size)
{
    TIconCanvas canvas(size);
    wxGraphicsContext& gc = canvas.Context();
    gc.SetBrush(wxBrush(kRed));
    gc.SetPen(wxPen(kRedEdge, 1));
    gc.DrawRoundedRectangle(4.5, 4.5, 15, 15, 2.5);
    return canvas.Finish();
}

wxBitmap gDrawQueue(int size)
{
    TIconCanvas canvas(size);
    gDrawList(canvas.Context());
    return canvas.Finish();
}

wxBitmap gDrawRunQueue(int size)
{
    TIconCanvas canvas(size);
    gDrawList(canvas.Context());
    // Drawn after the sheet so that it covers the lower right corner; it ends at y 22.5, inside
    // the 24-unit box.
    gDrawPlay(canvas.Context(), 12.5, 11.5, 11);
    return canvas.Finish();
}

wxBitmap gDrawAddToQueue(int size)
{
    TIconCanvas canvas(size);
    wxGraphicsContext& gc = canvas.Context();
    gDrawList(gc);
    gc.SetBrush(wxBrush(kBlue));
    gc.SetPen(wxPen(kBlue.ChangeLightness(70), 1));
    gc.DrawEllipse(12.5, 12.5, 10.5, 10.5);
    gc.SetPen(wxPen(*wxWHITE, 2));
    // The circle spans 12.5 to 23, so its centre is 17.75 and both strokes of the plus cross
    // there.
    gc.StrokeLine(17.75, 14.8, 17.75, 20.7);
    gc.StrokeLine(14.8, 17.75, 20.7, 17.75);
    return canvas.Finish();
}

} // namespace

const std::vector<TToolbarButton>& gStandardToolbarButtons()
{
    // Built on the first call and kept, so the returned reference stays valid. A command added
    // here also needs a drawing or a table entry, or its image is empty.
    static const std::vector<TToolbarButton> buttons = {
        {wxID_NEW},
        {wxID_OPEN},
        {wxID_SAVE},
        {wxID_PRINT},
        {wxID_PREVIEW},
        {0},
        {wxID_CUT},
        {wxID_COPY},
        {wxID_PASTE},
        {wxID_UNDO},
        {wxID_REDO},
        {0},
        {wxID_FIND},
        {0},
        {kCmdRun},
        {kCmdStop},
        {0},
        {kCmdQueueManager},
        {kCmdRunQueue},
        {kCmdAddToQueue},
        {0},
        {kCmdUsersGuide},
    };
    return buttons;
}

wxBitmap gToolbarImage(int commandId, int size)
{
    switch (commandId)
    {
    case kCmdRun:
        return gDrawRun(size);
    case kCmdStop:
        return gDrawStop(size);
    case kCmdQueueManager:
        return gDrawQueue(size);
    case kCmdRunQueue:
        return gDrawRunQueue(size);
    case kCmdAddToQueue:
        return gDrawAddToQueue(size);
    default:
        break;
    }
    for (const TArtImage& art : kArtImages)
        if (art.commandId == commandId)
            return wxArtProvider::GetBitmap(art.artId, wxART_TOOLBAR, wxSize(size, size));
    return wxBitmap();
}

wxBitmap gToolbarDisabledImage(const wxBitmap& image)
{
    if (!image.IsOk())
        return image;
    // NOTE: the toolkit's own dimming keeps much of a saturated image's colour; a light
    // grey at reduced opacity is what disabled tools look like in the desktop's own bars.
    wxImage grey = image.ConvertToImage().ConvertToGreyscale();
    if (!grey.HasAlpha())
        grey.InitAlpha();
    unsigned char* rgb = grey.GetData();
    unsigned char* alpha = grey.GetAlpha();
    for (int i = 0, n = grey.GetWidth() * grey.GetHeight(); i < n; ++i)
    {
        // Maps 0..255 to 96..223, so black turns mid-grey and the sum cannot overflow a byte.
        const auto light = static_cast<unsigned char>(96 + rgb[3 * i] / 2);
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = light;
        // Keeps two fifths of the opacity: 255 becomes 102, and transparent pixels stay 0.
        alpha[i] = static_cast<unsigned char>(alpha[i] * 2 / 5);
    }
    return wxBitmap(grey);
}

wxBitmap gToolbarStrip(int size)
{
    std::vector<int> commands;
    for (const TToolbarButton& button : gStandardToolbarButtons())
        if (button.commandId != 0)
            commands.push_back(button.commandId);
    wxImage strip(size * static_cast<int>(commands.size()), size);
    strip.InitAlpha();
    std::fill_n(strip.GetAlpha(), strip.GetWidth() * size, 0);
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        wxBitmap image = gToolbarImage(commands[i], size);
        // A missing image leaves its slot transparent, so the later ones keep their positions.
        if (!image.IsOk())
            continue;
        wxImage part = image.ConvertToImage();
        // The art provider may return another size than asked for; unscaled, it would spill into
        // the next slot or leave part of its own empty.
        if (part.GetWidth() != size || part.GetHeight() != size)
            part.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        if (!part.HasAlpha())
            part.InitAlpha();
        strip.Paste(part, static_cast<int>(i) * size, 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
    }
    return wxBitmap(strip);
}
