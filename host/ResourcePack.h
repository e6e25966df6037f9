#pragma once
// The resource pack codeName + ".res": a 5-byte header, then entries of a name (readUTF form,
// no leading "/"), a 32-bit size and the bytes, walked from the first on every lookup.

#include <string>
#include <vector>

#include "runtime/DataStreams.h"
#include "runtime/String.h"

namespace gild {

// A stream over the first entry named exactly `entry`, whose available() counts the entry's bytes
// left; empty when there is none. The pack stays open (and no other lookup finds anything) until
// the stream's last reference goes. An entry whose size is negative or runs past the end of the
// file ends the walk.
Ref<DataInputStream> openPackEntry(StringRef entry);

// What is wrong with the pack, in words for standard error; empty when its header and every entry
// lie whole inside the file and each name of `wanted` (with or without its leading "/") is an
// entry. A pack cut short, or one a resource is missing from, is caught here before the game
// would play without it.
std::string checkPack(const std::vector<StringRef>& wanted);

}  // namespace gild
