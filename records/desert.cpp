// SANDMYRE.DAT: sector records turned into bytes and back, and the file they are read from and
// written to in place, each under its record's lock.
#include "records/desert.h"

#include <fcntl.h>

#include <cassert>
#include <string>
#include <utility>

#include "platform/door_error.h"
#include "platform/file_lock.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// Stores each sector as a record of fixed size, record n starting (n - 1) records into the file.
// RecordWriter and RecordReader walk such a record field by field for encode_sector and
// decode_sector, whose calls must name the same fields in the same order. DesertFile locks just
// the bytes of the one record it reads or updates, so programs working on different sectors do not
// wait for each other. An update reads, decides and writes under a single exclusive lock.
class RecordWriter {
  public:
    explicit RecordWriter(SectorBytes& bytes) : bytes_(bytes) {}

    // The low byte goes first. The value is made unsigned before it is split, so -2 is 0xFFFE and
    // is written as FE FF.
    void put_u16le(std::int16_t value) {
        auto bits = static_cast<std::uint16_t>(value);
        bytes_[at_++] = static_cast<std::uint8_t>(bits & 0xFF);
        bytes_[at_++] = static_cast<std::uint8_t>(bits >> 8);
    }
    // Writes the padded text with neither length nor terminator; the reader has to know the width.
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

// Reads through a view, so the bytes must outlive the reader. Nothing checks at_ against the end:
// the calls must add up to one record.
class RecordReader {
  public:
    explicit RecordReader(std::span<const std::uint8_t, sector_record_size> bytes)
        : bytes_(bytes) {}

    std::int16_t get_u16le() {
        // FE FF gives 0xFFFE, which the cast below turns back into -2.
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

constexpr off_t record_length = static_cast<off_t>(sector_record_size);
// The least size that DesertFile::open accepts.
constexpr off_t desert_size = record_length * desert_sectors;

// Records count from 1: record 1 is at offset 0, record 3 at twice the record length.
off_t record_offset(int record_number) {
    return static_cast<off_t>(record_number - 1) * record_length;
}

// Must run before record_offset is used for a lock, since record 0 would give a negative offset.
void check_record_number(const OpenFile& file, int record_number) {
    if (record_number < 1 || record_number > desert_sectors) {
        throw DoorError(error_number::bad_record_number, file.path().string(),
                        "no sector " + std::to_string(record_number));
    }
}

}  // namespace

// The order of these calls is the file's layout; moving one makes existing files unreadable.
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
    // Catches a missing field or a wrong width in builds with asserts, but not two swapped fields
    // of equal width.
    assert(writer.offset() == sector_record_size);
    return bytes;
}

// Widths are spelled out here, while encode_sector takes them from the fields' types, so a changed
// field width must be changed here as well.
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
    records.reserve(bytes.size() / sector_record_size);
    // Only whole records are decoded: from two and a half records come two, and the rest is
    // ignored.
    for (std::size_t at = 0; at + sector_record_size <= bytes.size(); at += sector_record_size) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        records.push_back(decode_sector(
            std::span<const std::uint8_t, sector_record_size>(first, sector_record_size)));
    }
    return records;
}

// All slots are searched before anything is written; otherwise an alias in a later slot would be
// entered again in an earlier blank one.
void place_occupant(SectorRecord& record, std::string_view alias) {
    for (const auto& occupant : record.occupants) {
        if (same_alias(occupant.trimmed(), alias)) {
            return;
        }
    }
    // Stops short of the last slot, which is written below whether it is blank or not. When all
    // are full, its occupant is the one who gives way.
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
    // 0 is a valid index and gives "NONE". weapon_count must stay below the number of names, or
    // the index would run past the table.
    if (weapon < 0 || weapon > weapon_count) {
        return {};
    }
    return names[weapon];
}

DesertFile DesertFile::open(const GameDirectory& files) {
    OpenFile file = OpenFile::open(files.file_system(), files.locate(desert_file_name), O_RDWR);
    // Only too short a file is refused here; update also checks that the size is a whole number of
    // records.
    if (file.status().st_size < desert_size) {
        throw DoorError(error_number::input_past_end, file.path().string(),
                        "the desert holds fewer than 1000 sectors");
    }
    return DesertFile(std::move(file), files.lock_patience());
}

DesertFile::DesertFile(OpenFile file, std::chrono::milliseconds lock_patience)
    : file_(std::move(file)), lock_patience_(lock_patience) {}

SectorRecord DesertFile::read(int record_number) {
    check_record_number(file_, record_number);
    // A shared lock lets other readers in but keeps an update of this record out, so no
    // half-written sector is read.
    const RangeLock lock(file_, record_offset(record_number), record_length, LockKind::shared,
                         lock_patience_);
    return read_locked(record_number);
}

// Takes no lock and checks no number: the caller must have done both. This lets update read under
// the exclusive lock it already has.
SectorRecord DesertFile::read_locked(int record_number) {
    SectorBytes bytes{};
    if (file_.read_at(bytes, record_offset(record_number)) != bytes.size()) {
        throw DoorError(error_number::input_past_end, file_.path().string(),
                        "sector " + std::to_string(record_number) + " is cut short");
    }
    return decode_sector(bytes);
}

// `decide` gets the record as it stands in the file now, and runs with the lock held, so it should
// be quick. If it returns false or throws, the file stays as it was.
SectorRecord DesertFile::update(int record_number,
                                const std::function<bool(SectorRecord&)>& decide) {
    check_record_number(file_, record_number);
    const RangeLock lock(file_, record_offset(record_number), record_length, LockKind::exclusive,
                         lock_patience_);
    const off_t size = file_.status().st_size;
    // In a file whose size does not fit, the records may be shifted, so nothing is written to it.
    if (size % record_length != 0) {
        throw DoorError(error_number::bad_record_length, file_.path().string(),
                        std::to_string(size) + " bytes are no whole number of " +
                            std::to_string(sector_record_size) + "-byte records");
    }
    SectorRecord record = read_locked(record_number);
    if (decide(record)) {
        file_.write_at(encode_sector(record), record_offset(record_number));
    }
    // Includes whatever `decide` changed, even when it returned false and nothing was written.
    return record;
}

// update does not call this itself, so a caller who needs his changes on the disk must do so
// afterwards.
void DesertFile::sync() {
    file_.sync();
}

}  // namespace sandmyre
