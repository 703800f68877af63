#include "drawing/stationtemplate.h"

#include "drawing/blocks.h"

#include <cmath>

namespace {

// Purple, the colour of the station inserts.
constexpr int SymbolColour = 6;

// A control station: a circle with an equilateral triangle inscribed, one corner at the top.
std::unique_ptr<Block_> ControlSymbol()
{
    auto block = std::make_unique<Block_>("BM", Origin3D);
    block->entities.push_back(std::make_unique<Circle_>(ZAxis3D, Origin3D, 1.0, SymbolColour));
    // Three lines rather than a closed polyline: a polyline's end record inside a block is
    // taken for an orphan by some readers.
    const double c = std::sqrt(3.0) / 2;
    const Point3D corners[] = {{0, 1, 0}, {-c, -0.5, 0}, {c, -0.5, 0}};
    for (int i = 0; i < 3; ++i)
        block->entities.push_back(std::make_unique<Line_>(corners[i], corners[(i + 1) % 3], SymbolColour));
    return block;
}

// Any other station: a smaller circle with a cross through it.
std::unique_ptr<Block_> StationSymbol()
{
    auto block = std::make_unique<Block_>("TBM", Origin3D);
    block->entities.push_back(std::make_unique<Circle_>(ZAxis3D, Origin3D, 0.5, SymbolColour));
    block->entities.push_back(std::make_unique<Line_>(Point3D{-0.75, 0, 0}, Point3D{0.75, 0, 0}, SymbolColour));
    block->entities.push_back(std::make_unique<Line_>(Point3D{0, -0.75, 0}, Point3D{0, 0.75, 0}, SymbolColour));
    return block;
}

} // namespace

std::unique_ptr<DXF_Object> BuildStationTemplate()
{
    auto drawing = std::make_unique<DXF_Object>("Drawing_bm_tbm");
    DXF_Layer &zero = drawing->create_layer("0", false);
    zero.colour_index = 7;
    Entity_List &blocks = zero.find_or_create_list(BlockListName);
    blocks.append_entity(ControlSymbol());
    blocks.append_entity(StationSymbol());
    return drawing;
}
