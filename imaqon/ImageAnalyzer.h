// The worker of one Imaqon call: sets up the one library a step needs, runs
// it once and releases it before the step returns.
#ifndef IMAQON_IMAGE_ANALYZER_H
#define IMAQON_IMAGE_ANALYZER_H

#include "Imaqon.h"

#include "Chromelt.h"
#include "Matchora.h"
#include "Varnel.h"

namespace Imaqon
{

class ImageAnalyzer
{
public:
    ImageAnalyzer();
    ~ImageAnalyzer();
    ImageAnalyzer(const ImageAnalyzer&) = delete;
    ImageAnalyzer& operator=(const ImageAnalyzer&) = delete;

    bool imagePseudoColorPSC(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_PSCParamInfo* pInGrayImage);
    bool imagePseudoColorCSC(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_CPCParamInfo* pInGrayImage);
    bool imageColorHighlightCH(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_HighLightParamInfo* pInGrayImage);
    bool imageThermalVisionMatchTVM(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVMParamInfo* pInGrayImage);
    bool imageThermalVisionFusionTVF(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVFParamInfo* pInGrayImage);

private:
    bool initColorDealLib(int width, int height);
    void releaseColorDealLib();
    bool initTVMatchLib(const MP_SizeInfo& size);
    void releaseTVMatchLib();
    bool initTVFusionLib(int width, int height);
    void releaseTVFusionLib();
    static int mallocAlignMemTab(CF_MemTab memTab[2]);
    static int freeAlignMemTab(CF_MemTab memTab[2]);

    // Shared by both pseudo-colour steps: maps through `table` into the output.
    bool pseudoColor(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_ImageFrameInfo& in, const unsigned char* table,
        unsigned char picType, unsigned char secondType);
    // The library-specific part of the highlight, match and fusion steps,
    // run between their library's set-up and release.
    bool colorHighlight(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_HighLightParamInfo& info);
    bool thermalVisionMatch(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVMParamInfo& info);
    bool thermalVisionFusion(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVFParamInfo& info);

    ISP_HANDLE m_hColorDeal = nullptr;
    ISP_MemTab m_stColorDealMemTab[2] {};
    MP_HANDLE m_hTVMatch = nullptr;
    MP_MemInfo m_stTVMatchMem {};
    CF_Handle* m_pTVFusionHandle = nullptr;
    CF_MemTab m_stTVFusionMemTab[2] {};
};

} // namespace Imaqon

#endif
