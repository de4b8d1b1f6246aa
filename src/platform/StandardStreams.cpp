// Stand-ins for closed standard descriptors. See StandardStreams.h.
#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

void gKeepStandardDescriptorsTaken()
{
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    {
        if (fcntl(descriptor, F_GETFD) != -1)
            continue;
        // NOTE: open hands out the lowest free number, which is this one: the lower ones are
        // open by now.
        const int standIn =
            descriptor == STDIN_FILENO ? open("/dev/null", O_RDONLY) : open("/", O_RDONLY | O_DIRECTORY);
        if (standIn >= 0 && standIn != descriptor)
        {
            dup2(standIn, descriptor);
            close(standIn);
        }
    }
}
