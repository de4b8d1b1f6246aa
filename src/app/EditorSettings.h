// The text editors' settings that the application shell reads: what happens to a text file
// that changed on disk while it is open. Kept in the user's settings under
// "Software\Quenby EDA\ZMC\Editor".
#pragma once

// What to do with open texts whose files changed on disk.
enum TAutoLoad : int
{
    kAutoLoadReload = 0, // reload them
    kAutoLoadAsk = 1,    // ask which to reload
    kAutoLoadNever = 2,  // leave them as they are
};

// The stored choice; kAutoLoadAsk when none is stored.
int gGetRegistryAutoLoad();
// Stores the choice; false when it could not be written.
bool gSetRegistryAutoLoad(int mode);
