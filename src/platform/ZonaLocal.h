#pragma once

// Every local date-time the client builds asks the C library for the zone's offset. While TZ is
// unset glibc checks /etc/localtime again on each of those calls (a stat per value read from a
// dataset); naming that same file in TZ lets it keep the zone it has read. The zone does not
// change: the same file, and Qt reads ":/etc/localtime" as "the system's zone".
namespace TZonaLocal {
// Sets TZ to ":/etc/localtime" when TZ is unset and the file exists; true when it did.
bool ManterEmCache();
} // namespace TZonaLocal
