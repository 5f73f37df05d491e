// Size of the primary screen, read before any Qt application object exists.
#pragma once

#include <QSize>
#include <optional>

namespace OstrelPlatform
{

// The default screen of the display named by the environment, in pixels;
// empty when no display can be opened (headless runs, for instance).
std::optional<QSize> screenSizeBeforeApp();

} // namespace OstrelPlatform
