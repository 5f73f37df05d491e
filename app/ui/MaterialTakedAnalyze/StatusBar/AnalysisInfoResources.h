// Registers the pictures of the status bar, the range slider and the picture
// information dock, which live in this static library.
#pragma once

void registerAnalysisInfoImages();
