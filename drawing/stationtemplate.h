// The template drawing of the traverse plot ("Drawing_bm_tbm.dxf"): layer "0" with the station
// symbols as blocks "BM" (control stations) and "TBM" (the other stations), drawn around the
// origin at one unit to the symbol's radius; the plot inserts them six times larger.
#pragma once

#include "drawing/layers.h"

#include <memory>

inline constexpr const char *StationTemplateFileName = "Drawing_bm_tbm.dxf";

std::unique_ptr<DXF_Object> BuildStationTemplate();
