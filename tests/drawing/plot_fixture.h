// Plot-shaped drawings, as the traverse plot builds them: layers "Traverse_Line" and
// "Traverse_BM" over the station template, a leg line from each station to the next (red from a
// control station, else blue) and, for each station, an insert of block "BM" (control station)
// or "TBM" turned by the label's angle, labelled with the station name, then a station point.
// Shared by the drawing tests and the drawing benchmark.
#pragma once

#include "drawing/blocks.h"
#include "drawing/stationtemplate.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace drawingtest {

struct PlotStation {
    Point3D at;
    bool control = false;
    // Degrees clockwise from north.
    double labelRotation = 90;
    std::string name;
};

// Stations of a long traverse with survey-sized coordinates, every tenth a control station.
inline std::vector<PlotStation> LongTraverse(int count)
{
    std::vector<PlotStation> s;
    s.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.01;
        s.push_back({{651234.567 + 37.125 * i + 5 * std::sin(t), 1512345.678 + 12.5 * std::cos(t) + 0.375 * i, 0},
                     i % 10 == 0,
                     std::fmod(i * 37.5, 180.0),
                     "ST" + std::to_string(i)});
    }
    return s;
}

inline std::unique_ptr<DXF_Object> PlotShapedDrawing(std::string_view name, const std::vector<PlotStation> &stations)
{
    auto drawing = std::make_unique<DXF_Object>(name);
    DXF_Layer &legs = drawing->create_layer("Traverse_Line", false);
    legs.colour_index = 7;
    DXF_Layer &marks = drawing->create_layer("Traverse_BM", false);
    marks.colour_index = 7;
    drawing->absorb(*BuildStationTemplate());
    Entity_List &blocks = drawing->find_or_create_layer("0").find_or_create_list(BlockListName);
    for (Block_ *block :
         {static_cast<Block_ *>(blocks.entities[0].get()), static_cast<Block_ *>(blocks.entities[1].get())})
        block->radius_scale = {6, 6, 6};
    for (std::size_t i = 0; i + 1 < stations.size(); ++i)
        legs.file_entity(std::make_unique<Line_>(stations[i].at, stations[i + 1].at, stations[i].control ? 1 : 5));
    for (const PlotStation &s : stations) {
        std::vector<std::unique_ptr<Attrib_>> label;
        label.push_back(std::make_unique<Attrib_>(ZAxis3D, s.at, Origin3D, s.name, s.control ? "BM" : "TBM", 8, 0,
                                                  s.control ? 16.0 : 14.0, s.control ? 5 : 6));
        label.back()->rotation = s.labelRotation;
        label.back()->v_justify = 2;
        auto insert = std::make_unique<Insert_>(ZAxis3D, s.at, Point3D{6, 6, 6}, s.control ? 0 : s.labelRotation, 256,
                                                std::move(label), s.control ? "BM" : "TBM");
        insert->assign_colour(0x800080);
        insert->resolve_block(&blocks);
        marks.file_entity(std::move(insert));
        marks.file_entity(std::make_unique<Point_>(ZAxis3D, s.at, s.control ? 5 : 6));
    }
    return drawing;
}

} // namespace drawingtest
