// Helpers of the report tests: a measurer that needs no fonts and a replay target that
// writes down what it is asked to draw.
#pragma once

#include "output/report/lmf.h"

#include <string>
#include <string_view>
#include <vector>

namespace reporttesting {

// Sizes from the font size alone: every character is half the size wide, a text twice the
// size high. Characters, not bytes, are counted. A text holding "\x01" cannot be measured.
class TFixedMeasurer : public TTextMeasurer {
public:
    bool Measure(const TFontSpec &font, int, std::string_view text, TTextSize &size) const override
    {
        if (text.find('\x01') != std::string_view::npos)
            return false;
        int characters = 0;
        for (char c : text)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        size.Width = font.Size * characters / 2;
        size.Height = 2 * font.Size;
        return true;
    }
};

// One line per call, e.g. "MoveTo 8,9", "Font Tahoma 88 -20 0", "Pen 3", "Text 10,20 Page 1".
class TCallLog : public TReplayCanvas {
public:
    std::vector<std::string> Calls;

    void MoveTo(int x, int y) override { Add("MoveTo " + P(x, y)); }
    void LineTo(int x, int y) override { Add("LineTo " + P(x, y)); }
    void Line(int x1, int y1, int x2, int y2) override { Add("Line " + P(x1, y1) + " " + P(x2, y2)); }
    void TextOut(int x, int y, const std::string &text) override { Add("Text " + P(x, y) + " " + text); }
    void SetPixel(int x, int y, TColor16 c) override
    {
        Add("Pixel " + P(x, y) + " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
            "," + std::to_string(c.a));
    }
    void ClipOff() override { Add("ClipOff"); }
    void IntersectClip(const TRect &r) override { Add("Clip " + R(r)); }
    void Rectangle(const TRect &r) override { Add("Rectangle " + R(r)); }
    void FillRect(const TRect &r) override { Add("FillRect " + R(r)); }
    void Ellipse(const TRect &r) override { Add("Ellipse " + R(r)); }
    void SetFont(const TFontSpec &font, int height, int orientation, int, double) override
    {
        Add("Font " + font.Name + " " + std::to_string(font.Size) + " " + std::to_string(height) + " " +
            std::to_string(orientation));
    }
    void SetBrush(const TBrushSpec &brush) override
    {
        Add(std::string("Brush ") + (brush.Style == TBrushStyle::Clear ? "clear" : "solid"));
    }
    void SetPen(const TPenSpec &pen) override { Add("Pen " + std::to_string(pen.Width)); }
    void StretchDraw(const TRect &r, const TRasterImage &image) override
    {
        Add("StretchDraw " + R(r) + " " + std::to_string(image.Width) + "x" + std::to_string(image.Height));
    }
    void Polyline(const std::vector<TPoint> &points) override { Add("Polyline" + Ps(points)); }
    void Polygon(const std::vector<TPoint> &points, bool winding) override
    {
        Add("Polygon" + Ps(points) + (winding ? " winding" : ""));
    }

    static std::string P(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string R(const TRect &r) { return P(r.Left, r.Top) + "," + P(r.Right, r.Bottom); }
    static std::string Ps(const std::vector<TPoint> &points)
    {
        std::string s;
        for (const TPoint &p : points)
            s += " " + P(p.X, p.Y);
        return s;
    }

private:
    void Add(std::string s) { Calls.push_back(std::move(s)); }
};

// What a page shows, replayed at its own size: "Text x,y text" for each text and
// "Rule x1,y1 x2,y2 width" for each line drawn from the pen position.
inline std::vector<std::string> Shown(TlmfImage &page)
{
    TCallLog log;
    page.Draw(log, TRect{0, 0, page.Width(), page.Height()});
    std::vector<std::string> shown;
    std::string from, width;
    for (const std::string &call : log.Calls) {
        if (call.rfind("MoveTo ", 0) == 0)
            from = call.substr(7);
        else if (call.rfind("Pen ", 0) == 0)
            width = call.substr(4);
        else if (call.rfind("LineTo ", 0) == 0) {
            shown.push_back("Rule " + from + " " + call.substr(7) + " " + width);
            from = call.substr(7);
        } else if (call.rfind("Text ", 0) == 0)
            shown.push_back(call);
    }
    return shown;
}

// The texts alone, in order.
inline std::vector<std::string> Texts(TlmfImage &page)
{
    std::vector<std::string> texts;
    for (const std::string &s : Shown(page))
        if (s.rfind("Text ", 0) == 0)
            texts.push_back(s.substr(s.find(' ', 5) + 1));
    return texts;
}

} // namespace reporttesting
