/*
 * Builds WAV and Ogg Vorbis files in memory and checks finished ones before they are used. On the
 * WAV side writeWav8 takes its header fields from formatBody and its chunk layout from riffWave;
 * on the Ogg side encodeOgg drives libvorbis and libogg from samples to pages. checkWav and
 * checkOgg work on plain bytes, so they serve generated and loaded files alike. No state is kept
 * between calls.
 */
#include "tools/audio/SoundFiles.h"

#include <cstring>

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace gild::tools {

namespace {
// Lowest byte first, as RIFF wants: 22050 (0x5622) in four bytes is 22 56 00 00.
void putLe(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Makes no bounds check: the caller must first know that `bytes` bytes from `at` on lie inside
// `in`.
std::uint32_t getLe(const Bytes& in, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | in[at + static_cast<std::size_t>(i)];
    return v;
}

// The encoder's serial number: fixed, so the same notes always give the same bytes.
constexpr int kSerial = 0x67696C64;

// Borrows the bytes, which must outlive the decoder that reads them. `position` never passes their
// end, so the subtraction in memoryRead cannot wrap.
struct MemoryFile {
    const Bytes* bytes;
    std::size_t position = 0;
};

// Keeps to the contract of fread, which vorbisfile expects: the result counts items, not bytes,
// and 0 means the end.
std::size_t memoryRead(void* buffer, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    std::size_t left = file->bytes->size() - file->position;
    std::size_t n = size * count < left ? size * count : left;
    if (n > 0) std::memcpy(buffer, file->bytes->data() + file->position, n);
    file->position += n;
    return size == 0 ? 0 : n / size;
}
}  // namespace

Bytes riffWave(const std::vector<WavChunk>& chunks) {
    Bytes body;
    for (const WavChunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        // The size field leaves out the pad byte that may follow the body.
        putLe(body, static_cast<std::uint32_t>(chunk.body.size()), 4);
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.pad && chunk.body.size() % 2 == 1) body.push_back(0);
    }
    Bytes out = {'R', 'I', 'F', 'F'};
    // Covers "WAVE" and the chunks, but not "RIFF" or this field. Three samples from writeWav8
    // make chunks of 24 and 12 bytes (one of them padding), so the field is 40 and the file 48
    // bytes long.
    putLe(out, static_cast<std::uint32_t>(body.size() + 4), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes formatBody(int channels, int rate, int bits, int extraBytes) {
    Bytes body;
    // Bytes per frame: mono at 8 bits gives 1, so the byte rate below equals the sample rate.
    int blockAlign = channels * bits / 8;
    putLe(body, 1, 2);  // PCM
    putLe(body, static_cast<std::uint32_t>(channels), 2);
    putLe(body, static_cast<std::uint32_t>(rate), 4);
    putLe(body, static_cast<std::uint32_t>(rate * blockAlign), 4);
    putLe(body, static_cast<std::uint32_t>(blockAlign), 2);
    putLe(body, static_cast<std::uint32_t>(bits), 2);
    body.insert(body.end(), static_cast<std::size_t>(extraBytes), 0);
    return body;
}

Bytes writeWav8(const std::vector<std::uint8_t>& samples) {
    return riffWave({{"fmt ", formatBody(1, kSoundRate, 8)}, {"data", Bytes(samples.begin(), samples.end()), true}});
}

bool encodeOgg(const std::vector<std::int16_t>& samples, int channels, int rate, float quality, Bytes& out,
               std::string& error) {
    out.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refuses " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    auto appendPage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    // The three header packets must go in first and in this order. The flush after them closes
    // their last page early, because Ogg Vorbis wants the audio to start on a fresh page.
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);

    constexpr std::size_t kBlockFrames = 1024;
    std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass finds none left and closes the
        // stream.
        std::size_t n = frames - done < kBlockFrames ? frames - done : kBlockFrames;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // The encoder takes one float array per channel, so interleaved samples are split here
            // and scaled to the range from -1 to just under 1.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // One write may yield no block or several, so each stage is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page) != 0) ended = true;
                }
            }
        }
        // After the closing write the encoder has been drained, so the loop ends even if no last
        // page has come out; the flush below writes what is still waiting.
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);

    // The block and the encoder state are cleared before `info`, which they refer to.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool checkWav(const Bytes& file, std::string& error) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool format = false;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        std::string id(reinterpret_cast<const char*>(file.data() + at), 4);
        std::uint32_t size = getLe(file, at + 4, 4);
        at += 8;
        if (id == "fmt ") {
            if (size != 16 || at + 16 > file.size()) {
                error = "the \"fmt \" chunk must hold exactly 16 bytes";
                return false;
            }
            if (getLe(file, at, 2) != 1 || getLe(file, at + 2, 2) != 1 || getLe(file, at + 4, 4) != kSoundRate ||
                getLe(file, at + 14, 2) != 8) {
                error = "samples must be 8-bit unsigned PCM, mono, at 22050 Hz";
                return false;
            }
            format = true;
            at += 16;
        } else if (id == "data") {
            if (!format) {
                error = "the \"fmt \" chunk must come before the \"data\" chunk";
                return false;
            }
            // Written as a subtraction so that a huge size cannot overflow a sum. `at` is within
            // the file here because the loop made sure of the 8 header bytes.
            if (size > file.size() - at) {
                error = "the \"data\" chunk runs past the end of the file";
                return false;
            }
            // The first "data" chunk decides, and what follows it is not looked at.
            return true;
        } else {
            // An odd size is not rounded up: an unknown chunk of 5 bytes whose header is at 36
            // puts the next header at 49. With a pad byte there, the next id would be read one
            // byte off.
            at += size;
        }
    }
    error = "no \"data\" chunk where the player looks for it (chunks are skipped by their size, without pad bytes)";
    return false;
}

// Opening the stream reads its headers; the audio itself is not decoded here.
bool checkOgg(const Bytes& file, std::string& error) {
    MemoryFile memory{&file};
    // Without seek and tell, vorbisfile reads straight through from the front; without close,
    // ov_clear leaves the bytes to their owner.
    ov_callbacks callbacks{&memoryRead, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    vorbis_info* info = ov_info(&vf, -1);
    // Worked out before ov_clear, because `info` belongs to `vf` and goes with it.
    bool ok = info != nullptr && info->channels == 1 && info->rate == kSoundRate;
    ov_clear(&vf);
    if (!ok) error = "Ogg Vorbis sounds must be mono at 22050 Hz";
    return ok;
}

}  // namespace gild::tools
