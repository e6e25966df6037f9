#pragma once
// The device's file calls over host files. Paths are device paths (see Paths.h). As on the device,
// a file opened without sharing cannot be opened, deleted or renamed again until its handle closes.
// Paths inside a MemoryFolder (MemoryFolder.h) reach files held in memory instead of the disk.

#include <functional>
#include <string>

#include "platform/Handle.h"
#include "platform/Types.h"

namespace ce {

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// INVALID_HANDLE_VALUE when the file cannot be opened (missing, a folder, or open elsewhere
// in a way the sharing modes forbid). The security and template arguments are not used.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
// Returns once every byte written through the handle is on lasting storage; FALSE when it cannot be.
BOOL FlushFileBuffers(HANDLE file);
// The new position's low 32 bits, or INVALID_SET_FILE_POINTER; a position before the start fails.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
DWORD GetFileAttributesW(LPCWSTR path);
BOOL DeleteFileW(LPCWSTR path);
// Fails when the target exists.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
// With MOVEFILE_REPLACE_EXISTING an existing target is replaced in one step: a reader sees the
// old file or the new one, never neither. With MOVEFILE_WRITE_THROUGH the call returns once the
// folders' changed entries are on lasting storage; when they cannot be made so it returns FALSE,
// though the file has moved.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);

// Tests: CreateFileW, ReadFile, WriteFile, FlushFileBuffers, DeleteFileW and the moves ask the
// fault hook first (with the host path involved: the target of a move, the folder of a folder
// sync); when it returns false the call fails without touching the file (a refused folder sync
// fails a move that has been made). An empty hook removes it.
enum class FileCall { Create, Read, Write, Delete, Move, Sync, SyncFolder };
using FileFault = std::function<bool(FileCall call, const std::string& hostPath)>;
void setFileFault(FileFault fault);

}  // namespace ce
