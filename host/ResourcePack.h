#pragma once
// The resource pack codeName + ".res": a 5-byte header, then entries of a name (readUTF form,
// no leading "/"), a 32-bit size and the bytes, walked from the first on every lookup.

#include "runtime/DataStreams.h"
#include "runtime/String.h"

namespace gild {

// A stream over the first entry named exactly `entry`, whose available() counts the entry's bytes
// left; empty when there is none. The pack stays open (and no other lookup finds anything) until
// the stream's last reference goes. An entry whose size is negative or runs past the end of the
// file ends the walk.
Ref<DataInputStream> openPackEntry(StringRef entry);

}  // namespace gild
