// Microsoft Excel through COM automation (late-bound IDispatch calls), Windows only.
#pragma once

#include "output/excel/automation.h"

#include <memory>

namespace excel {

// Attaches to the running "Excel.Application" or starts one and makes it visible.
std::unique_ptr<Connector> MakeComConnector();

} // namespace excel
