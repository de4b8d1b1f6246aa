// The setup record's construction and the two questions the argument builder and the
// Device Parameters page ask of the device-parameter section. The initial values of every
// field are the member initialisers of Setup.h.
#include "setup/Setup.h"

TSetup::TSetup()
    : files(std::make_unique<TSetupFiles>()), options(std::make_unique<TSetupOptions>()),
      deviceParams(std::make_unique<TSetupDeviceParams>()),
      mergeDevices(std::make_unique<TSetupMergeDevices>()), parasitics(std::make_unique<TSetupParasitics>()),
      performance(std::make_unique<TSetupPerformance>())
{
}

TSetup::~TSetup() = default;

bool TSetup::HasSections() const
{
    return files && options && deviceParams && mergeDevices && parasitics && performance;
}

int gAnyElementValueCheck(const TSetupDeviceParams& params)
{
    return (params.elementValues || params.lineImpedance || params.lineDelay || params.subcircuitParams) ? 1
                                                                                                         : 0;
}

int gAnyGeometricCheck(const TSetupDeviceParams& params)
{
    return (params.mosLengthWidth || params.mosAreaPerimeter || params.mosSquares || params.deviceAreas) ? 1
                                                                                                         : 0;
}

CStringW gCopySetupFolder(const TSetupFiles& files)
{
    return files.setupFolder;
}
