// Whole transfers over file descriptors, and the small pieces that the local (Unix-domain)
// socket protocols between processes of one user share: the private folder their sockets
// live in, the socket address of a path, a connect bounded by a deadline, the check that
// the peer runs as this user, and sending every byte before a deadline.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <sys/un.h>

// True when the folder is a real folder (no link) owned by this user and closed to group
// and others.
bool gIsPrivateFolder(const std::string& folder);
// The private folder of the name for this user's sockets: $XDG_RUNTIME_DIR/<name> when the
// runtime folder is private, else /tmp/<name>-<uid>; made with mode 0700 when missing.
// Empty when it cannot be made or is not private (owned by another user, open to others).
std::string gPrivateRuntimeFolder(const std::string& name);
// Makes the folder with mode 0700 when missing; true when it is then private.
bool gMakePrivateFolder(const std::string& folder);
// Fills the address of the socket at the path; false when the path does not fit.
bool gFillUnixAddress(const std::string& path, sockaddr_un& address);
// Connects the blocking socket to the address and makes it non-blocking; false, with errno
// set, when the connection is refused or the listener's queue of waiting connections stays
// full until the deadline.
bool gConnectBefore(int fd, const sockaddr_un& address, std::chrono::steady_clock::time_point deadline);
// True when the connection's peer runs as this process's user.
bool gIsPeerOwnUser(int fd);
// Sends every byte, waiting on a full socket until the deadline; false on error or time-out.
bool gSendAllBytes(int fd, const std::string& bytes, std::chrono::steady_clock::time_point deadline);
// Writes every byte to a (blocking) descriptor; false on an error.
bool gWriteAllBytes(int fd, const std::string& bytes);
