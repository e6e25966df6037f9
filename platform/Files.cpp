/*
 * Turns device file calls into operations on a volume, adding the access checks, sharing rules and
 * test faults that volumes know nothing of. A path is first translated to a host path, then
 * volumeFor picks the memory folder or the disk. An opened file becomes a File object whose
 * pointer is the handle, and later calls reach its bytes through that handle. The list of open
 * files, guarded by openLock, is what opens, deletes and moves consult. The fault hook and the
 * memory folder have their own locks.
 */
#include "platform/Files.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/FileVolume.h"
#include "platform/Paths.h"

namespace ce {

namespace {

class File;

// Every open file of the process, for the sharing rules.
std::mutex openLock;
// Holds plain pointers that own nothing: CreateFileW adds each File and its destructor takes it
// out, both under openLock.
std::vector<const File*> openFiles;

std::mutex faultLock;
FileFault faultHook;

bool allowed(FileCall call, const std::string& path) {
    FileFault hook;
    {
        std::lock_guard<std::mutex> guard(faultLock);
        if (!faultHook) return true;
        // The hook is copied so that it runs with faultLock released; a hook that calls
        // setFileFault would otherwise deadlock.
        hook = faultHook;
    }
    return hook(call, path);
}

class File : public KernelObject {
public:
    // The key is read through this->data because the parameter of the same name has already been
    // moved from. This relies on data being declared before key, as members are initialised in
    // declaration order.
    File(std::unique_ptr<files::OpenFile> data, DWORD access, DWORD share, std::string path)
        : data(std::move(data)), key(this->data->key()), access(access), share(share), path(std::move(path)) {}
    // The body leaves the list before the data member is destroyed, so no listed File ever has its
    // bytes already closed.
    ~File() override {
        std::lock_guard<std::mutex> guard(openLock);
        std::erase(openFiles, this);
    }

    const std::unique_ptr<files::OpenFile> data;
    const files::FileKey key;
    const DWORD access;
    const DWORD share;
    const std::string path;
};

std::string hostOf(LPCWSTR path) { return path == nullptr ? std::string() : hostPath(std::u16string(path)); }

// Gives "/a" for "/a/b", "/" for "/b" and "." for a bare "b", so the result can always be opened
// as a folder.
std::string folderOf(const std::string& host) {
    std::size_t slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

// Sharing is tested both ways: the new access against what the open file shares, then the open
// file's access against what the newcomer shares. A file open for writing that shares reading
// still refuses a reader whose own share mode lacks FILE_SHARE_WRITE.
bool conflicts(const File& a, DWORD access, DWORD share) {
    if ((access & GENERIC_READ) && !(a.share & FILE_SHARE_READ)) return true;
    if ((access & GENERIC_WRITE) && !(a.share & FILE_SHARE_WRITE)) return true;
    if ((a.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
    if ((a.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
    return false;
}

// True when some handle holds this file open (a delete or rename must wait for it).
bool isOpen(const files::FileKey& key) {
    std::lock_guard<std::mutex> guard(openLock);
    for (const File* f : openFiles)
        if (f->key == key) return true;
    return false;
}

bool isFile(files::Entry entry) { return entry == files::Entry::File || entry == files::Entry::ReadOnlyFile; }

}  // namespace

namespace files {

namespace {
std::mutex memoryLock;
std::string memoryFolder;
std::shared_ptr<Volume> memoryVolume;
}  // namespace

std::string normalPath(const std::string& path) {
    // Works on the text alone, without touching the disk or following links: "/a/./b/../c/"
    // becomes "/a/c". The loop below keeps a lone "/" whole.
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

bool isInside(const std::string& path, const std::string& folder) {
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    // A matching prefix must end at a name boundary, so "/saves2" is not inside "/saves". The root
    // needs its own test because its slash is already part of the prefix.
    return path.size() == folder.size() || path[folder.size()] == '/' || folder == "/";
}

Volume& volumeFor(const std::string& path) {
    std::lock_guard<std::mutex> guard(memoryLock);
    if (memoryVolume && isInside(normalPath(path), memoryFolder)) return *memoryVolume;
    return diskVolume();
}

void setMemoryVolume(const std::string& folder, std::shared_ptr<Volume> volume) {
    std::lock_guard<std::mutex> guard(memoryLock);
    memoryFolder = normalPath(folder);
    memoryVolume = std::move(volume);
}

}  // namespace files

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD, HANDLE) {
    std::string host = hostOf(path);
    if (host.empty() || !allowed(FileCall::Create, host)) return INVALID_HANDLE_VALUE;

    files::OpenMode mode;
    mode.read = (access & GENERIC_READ) != 0;
    mode.write = (access & GENERIC_WRITE) != 0;
    bool truncate = false;
    switch (disposition) {
        case CREATE_NEW: mode.create = mode.exclusive = true; break;
        case CREATE_ALWAYS: mode.create = truncate = true; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: mode.create = true; break;
        case TRUNCATE_EXISTING: truncate = true; break;
        default: return INVALID_HANDLE_VALUE;
    }
    // Emptying a file needs write access, so CREATE_ALWAYS and TRUNCATE_EXISTING fail without
    // GENERIC_WRITE before anything is opened or made.
    if (truncate && !mode.write) return INVALID_HANDLE_VALUE;

    std::unique_ptr<files::OpenFile> data = files::volumeFor(host).open(host, mode);
    if (!data) return INVALID_HANDLE_VALUE;
    // Held from the sharing check until the File is listed; otherwise two opens could both pass
    // the check and then both get the file. On a refusal, data closes the file as it goes out of
    // scope.
    std::lock_guard<std::mutex> guard(openLock);
    for (const File* f : openFiles)
        if (f->key == data->key() && conflicts(*f, access, shareMode)) return INVALID_HANDLE_VALUE;
    // Truncate only once the sharing rules let us have the file.
    if (truncate && !data->truncate()) return INVALID_HANDLE_VALUE;
    File* file = new File(std::move(data), access, shareMode, std::move(host));
    openFiles.push_back(file);
    return file;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void*) {
    if (read != nullptr) *read = 0;
    File* file = handleAs<File>(handle);
    if (file == nullptr || !(file->access & GENERIC_READ) || (toRead > 0 && buffer == nullptr)) return FALSE;
    if (!allowed(FileCall::Read, file->path)) return FALSE;
    DWORD got = 0;
    bool ok = file->data->read(buffer, toRead, got);
    // The count is passed on even after a failure, so the caller learns of a partial read. At the
    // end of the file the call succeeds with a count of 0.
    if (read != nullptr) *read = got;
    return ok ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void*) {
    if (written != nullptr) *written = 0;
    File* file = handleAs<File>(handle);
    if (file == nullptr || !(file->access & GENERIC_WRITE) || (toWrite > 0 && buffer == nullptr)) return FALSE;
    if (!allowed(FileCall::Write, file->path)) return FALSE;
    DWORD done = 0;
    bool ok = file->data->write(buffer, toWrite, done);
    if (written != nullptr) *written = done;
    return ok ? TRUE : FALSE;
}

BOOL FlushFileBuffers(HANDLE handle) {
    File* file = handleAs<File>(handle);
    if (file == nullptr || !(file->access & GENERIC_WRITE)) return FALSE;
    if (!allowed(FileCall::Sync, file->path)) return FALSE;
    return file->data->sync() ? TRUE : FALSE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
    File* file = handleAs<File>(handle);
    if (file == nullptr || method > FILE_END) return INVALID_SET_FILE_POINTER;
    // With distanceHigh the two halves form one signed 64-bit move: high 1 and low 0 is
    // 4294967296, high -1 and low -10 is -10. The low half goes through DWORD so that its sign
    // does not spread over the high bits. Without distanceHigh the distance is itself signed.
    std::int64_t move = distanceHigh != nullptr
                            ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                        static_cast<DWORD>(distance))
                            : distance;
    std::int64_t at = file->data->seek(move, static_cast<int>(method));
    if (at < 0) return INVALID_SET_FILE_POINTER;
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(at) >> 32);
    return static_cast<DWORD>(at);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
    File* file = handleAs<File>(handle);
    std::int64_t size = file == nullptr ? -1 : file->data->size();
    if (size < 0) return INVALID_FILE_SIZE;
    // A size of 5368709120 bytes is split into high 1 and low 1073741824; without sizeHigh the
    // caller gets just the low part.
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(size) >> 32);
    return static_cast<DWORD>(size);
}

DWORD GetFileAttributesW(LPCWSTR path) {
    std::string host = hostOf(path);
    if (host.empty()) return INVALID_FILE_ATTRIBUTES;
    switch (files::volumeFor(host).entry(host, nullptr)) {
        case files::Entry::None: return INVALID_FILE_ATTRIBUTES;
        case files::Entry::Folder: return FILE_ATTRIBUTE_DIRECTORY;
        case files::Entry::ReadOnlyFile: return FILE_ATTRIBUTE_READONLY;
        // Covers plain files and also Entry::Other, which is neither file nor folder.
        default: return FILE_ATTRIBUTE_NORMAL;
    }
}

BOOL DeleteFileW(LPCWSTR path) {
    std::string host = hostOf(path);
    if (host.empty()) return FALSE;
    files::Volume& volume = files::volumeFor(host);
    files::FileKey key;
    // Folders and missing paths stop here, which also ensures that the key was filled in before
    // isOpen uses it.
    if (!isFile(volume.entry(host, &key))) return FALSE;
    if (isOpen(key) || !allowed(FileCall::Delete, host)) return FALSE;
    return volume.remove(host) ? TRUE : FALSE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    std::string source = hostOf(from);
    std::string target = hostOf(to);
    if (source.empty() || target.empty()) return FALSE;
    files::Volume& volume = files::volumeFor(source);
    if (&files::volumeFor(target) != &volume) return FALSE;  // no moves between the disk and memory
    files::FileKey sourceKey;
    files::FileKey targetKey;
    files::Entry sourceEntry = volume.entry(source, &sourceKey);
    files::Entry targetEntry = volume.entry(target, &targetKey);
    if (sourceEntry == files::Entry::None) return FALSE;
    bool targetExists = targetEntry != files::Entry::None;
    if (targetExists && (!(flags & MOVEFILE_REPLACE_EXISTING) || targetEntry == files::Entry::Folder)) return FALSE;
    // Keys are filled in for files alone, hence the isFile tests. An open target blocks the move
    // as an open source does, since replacing it would take its name away.
    if ((isFile(sourceEntry) && isOpen(sourceKey)) || (isFile(targetEntry) && isOpen(targetKey))) return FALSE;
    if (!allowed(FileCall::Move, target)) return FALSE;
    if (!volume.rename(source, target)) return FALSE;
    if (!(flags & MOVEFILE_WRITE_THROUGH)) return TRUE;
    // The new name and the old name's removal both have to last.
    std::string targetFolder = folderOf(target);
    std::string sourceFolder = folderOf(source);
    for (const std::string* folder : {&targetFolder, &sourceFolder}) {
        // Compares addresses to spot the second pass: when both names lie in one folder, the first
        // sync has covered both changes.
        if (folder == &sourceFolder && sourceFolder == targetFolder) break;
        if (!allowed(FileCall::SyncFolder, *folder) || !volume.syncFolder(*folder)) return FALSE;
    }
    return TRUE;
}

void setFileFault(FileFault fault) {
    std::lock_guard<std::mutex> guard(faultLock);
    faultHook = std::move(fault);
}

}  // namespace ce
