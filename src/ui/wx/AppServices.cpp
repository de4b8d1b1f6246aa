// The registration of the application's services.
#include "ui/wx/AppServices.h"

namespace
{

IAppServices*& gRegisteredAppServices()
{
    static IAppServices* services = nullptr;
    return services;
}

} // namespace

IAppServices* gAppServices()
{
    return gRegisteredAppServices();
}

void gSetAppServices(IAppServices* services)
{
    gRegisteredAppServices() = services;
}
