// SANDMYRE.DAT: sector records turned into bytes and back, and the file they are read from and
// written to in place.
#include "records/desert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/door_error.h"
#include "records/text.h"

namespace sandmyre {

namespace {

class RecordWriter {
  public:
    explicit RecordWriter(SectorBytes& bytes) : bytes_(bytes) {}

    void put_u16le(std::int16_t value) {
        auto bits = static_cast<std::uint16_t>(value);
        bytes_[at_++] = static_cast<std::uint8_t>(bits & 0xFF);
        bytes_[at_++] = static_cast<std::uint8_t>(bits >> 8);
    }
    template <std::size_t Width>
    void put_text(const FixedText<Width>& text) {
        for (char c : text.padded()) {
            bytes_[at_++] = static_cast<std::uint8_t>(c);
        }
    }
    std::size_t offset() const { return at_; }

  private:
    SectorBytes& bytes_;
    std::size_t at_ = 0;
};

class RecordReader {
  public:
    explicit RecordReader(std::span<const std::uint8_t, sector_record_size> bytes)
        : bytes_(bytes) {}

    std::int16_t get_u16le() {
        auto bits = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return static_cast<std::int16_t>(bits);
    }
    template <std::size_t Width>
    FixedText<Width> get_text() {
        std::string_view text(reinterpret_cast<const char*>(bytes_.data() + at_), Width);
        at_ += Width;
        return FixedText<Width>(text);
    }
    std::size_t offset() const { return at_; }

  private:
    std::span<const std::uint8_t, sector_record_size> bytes_;
    std::size_t at_ = 0;
};

constexpr off_t desert_size = static_cast<off_t>(sector_record_size) * desert_sectors;

off_t record_offset(int record_number) {
    return static_cast<off_t>(record_number - 1) * static_cast<off_t>(sector_record_size);
}

}  // namespace

SectorBytes encode_sector(const SectorRecord& record) {
    SectorBytes bytes{};
    RecordWriter writer(bytes);
    writer.put_u16le(record.sector_no);
    writer.put_text(record.last_soldier);
    for (std::int16_t path : record.paths) {
        writer.put_u16le(path);
    }
    writer.put_u16le(record.weapon_here);
    writer.put_text(record.hazard);
    writer.put_u16le(record.money_here);
    writer.put_text(record.depot);
    for (const auto& occupant : record.occupants) {
        writer.put_text(occupant);
    }
    writer.put_text(record.landmine);
    writer.put_text(record.landmine_owner);
    writer.put_text(record.industry);
    writer.put_text(record.industry_owner);
    writer.put_u16le(record.guards);
    writer.put_text(record.guard_owner);
    writer.put_u16le(record.guard_army);
    assert(writer.offset() == sector_record_size);
    return bytes;
}

SectorRecord decode_sector(std::span<const std::uint8_t, sector_record_size> bytes) {
    RecordReader reader(bytes);
    SectorRecord record;
    record.sector_no = reader.get_u16le();
    record.last_soldier = reader.get_text<30>();
    for (std::int16_t& path : record.paths) {
        path = reader.get_u16le();
    }
    record.weapon_here = reader.get_u16le();
    record.hazard = reader.get_text<30>();
    record.money_here = reader.get_u16le();
    record.depot = reader.get_text<20>();
    for (auto& occupant : record.occupants) {
        occupant = reader.get_text<30>();
    }
    record.landmine = reader.get_text<5>();
    record.landmine_owner = reader.get_text<30>();
    record.industry = reader.get_text<30>();
    record.industry_owner = reader.get_text<30>();
    record.guards = reader.get_u16le();
    record.guard_owner = reader.get_text<30>();
    record.guard_army = reader.get_u16le();
    assert(reader.offset() == sector_record_size);
    return record;
}

std::vector<SectorRecord> decode_sectors(std::string_view bytes) {
    std::vector<SectorRecord> records;
    for (std::size_t at = 0; at + sector_record_size <= bytes.size(); at += sector_record_size) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        records.push_back(decode_sector(std::span<const std::uint8_t, sector_record_size>(
            first, sector_record_size)));
    }
    return records;
}

void place_occupant(SectorRecord& record, std::string_view alias) {
    for (const auto& occupant : record.occupants) {
        if (same_alias(occupant.trimmed(), alias)) {
            return;
        }
    }
    for (std::size_t slot = 0; slot + 1 < record.occupants.size(); ++slot) {
        if (record.occupants[slot].blank()) {
            record.occupants[slot] = alias;
            return;
        }
    }
    record.occupants.back() = alias;
}

std::string_view weapon_name_of(int weapon) {
    constexpr std::string_view names[] = {
        "NONE", "Bayonette Knife",  "M-1 Rifle",    "Bazooka",        "Howitzer",
        "Tank", "S.L.A.M. Missles", "Chemical Gas", "Stealth Bomber", "Nuclear Warhead"};
    if (weapon < 0 || weapon > weapon_count) {
        return {};
    }
    return names[weapon];
}

DesertFile DesertFile::open(const std::filesystem::path& path) {
    int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        throw_errno_error(errno, path.string());
    }
    DesertFile file(descriptor, path);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        throw_errno_error(errno, path.string());
    }
    if (status.st_size < desert_size) {
        throw DoorError(error_number::input_past_end, path.string(),
                        "the desert holds fewer than 1000 sectors");
    }
    return file;
}

DesertFile::DesertFile(int descriptor, std::filesystem::path path)
    : descriptor_(descriptor), path_(std::move(path)) {}

DesertFile::DesertFile(DesertFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

DesertFile& DesertFile::operator=(DesertFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

DesertFile::~DesertFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

SectorRecord DesertFile::read(int record_number) {
    if (record_number < 1 || record_number > desert_sectors) {
        throw DoorError(error_number::bad_record_number, path_.string(),
                        "no sector " + std::to_string(record_number));
    }
    SectorBytes bytes{};
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::pread(descriptor_, bytes.data() + done, bytes.size() - done,
                              record_offset(record_number) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw_errno_error(errno, path_.string());
        }
        if (got == 0) {
            throw DoorError(error_number::input_past_end, path_.string(),
                            "sector " + std::to_string(record_number) + " is cut short");
        }
        done += static_cast<std::size_t>(got);
    }
    return decode_sector(bytes);
}

void DesertFile::write(int record_number, const SectorRecord& record) {
    if (record_number < 1 || record_number > desert_sectors) {
        throw DoorError(error_number::bad_record_number, path_.string(),
                        "no sector " + std::to_string(record_number));
    }
    const SectorBytes bytes = encode_sector(record);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                               record_offset(record_number) + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            throw_errno_error(errno, path_.string());
        }
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace sandmyre
