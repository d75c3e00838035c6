#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace numora::history {

// The history file: a header line, then records. Every window that saves puts its own records on
// the end of the one file, one window at a time; now and then a window writes the whole file anew
// from what all the records make, and it takes the old one's place in one rename.

// What a record does to the history, and what a window tells its saver.
enum class Role : std::uint8_t {
  kPiece,   // a piece of the output text as last written whole, in the order the box shows it
  kTop,     // reports put on top of the output box
  kEnd,     // count lines put at the output box's end
  kEntry,   // one entry kept for recall
  kWindow,  // a window that saves: how far it had read the file when it opened
  kEdit,    // the whole output text after the user changed it: never a record, it is saved whole
  kChange,  // a change of the user's to the output text as the window showed it (ChangeText)
};

// The output text goes into records of at most this many characters, so that damage in one place
// takes no more than one record's text with it.
inline constexpr qsizetype kPieceLength = 64 * 1024;

// The one table of record kinds: a record's letter and role, and whether it is put on the end of
// the file by an append (a crash during an append leaves such a record cut short at the very end;
// every other kind is only written in a whole file, so a cut one is damage).
struct Kind {
  char letter;
  Role role;
  bool appended;
};
inline constexpr Kind kKinds[] = {
    {'T', Role::kPiece, false}, {'P', Role::kTop, true},    {'A', Role::kEnd, true},
    {'K', Role::kEntry, true},  {'B', Role::kWindow, true}, {'C', Role::kChange, true},
};
// The kind of a letter, or nullptr.
const Kind* KindOf(char letter);
// The letter of a role.
char LetterOf(Role role);

// The file's first line: the format, a number that changes whenever the file is written whole,
// how many bytes it held then, and the next record's number.
struct Header {
  std::uint64_t generation = 0;
  qint64 base = 0;
  std::uint64_t nextNumber = 1;
};
qsizetype HeaderLength();
QByteArray HeaderLine(const Header& header);
// Whether the bytes start with a history file's header line.
bool ReadHeader(const QByteArray& bytes, Header& header);

// A text with each CR LF made the line break the history keeps, LF.
QString WithLineFeeds(const QString& text);

// The text of a change record: where the change starts in the output text as the window showed
// it, and how many characters went from there, both in UTF-16 units of that text (line breaks as
// LF), then a line break and the text that came in their place.
QString ChangeText(qsizetype at, qsizetype removed, QStringView inserted);

// A history file as Numora 0.3 wrote it (version 1: a header line with the writing window's
// session, then records of a letter, a length and a CRC-32), made into a file of this version
// holding the same output text and entries, all as written whole. nullopt unless every record
// stands whole with its check sum holding; only a last one cut short, as a crash during a save
// leaves it, is left out.
std::optional<QByteArray> FromVersion1(const QByteArray& bytes);

// A record found in the file: its role, the window that wrote it, its number (every record of
// the file has its own, in the order written), where its header line starts, where its text
// starts and how long it is, and the CRC-32 of the text.
struct Record {
  Role role;
  std::uint64_t session;
  std::uint64_t number;
  qsizetype start;
  qsizetype offset;
  qsizetype length;
  std::uint32_t sum;
};

// Puts a record at the end of `out`: its header line, then its text in UTF-8.
void PutRecord(QByteArray& out, Role role, std::uint64_t session, std::uint64_t number,
               QStringView text);
// A record's text as it stands in the file, and whether its check sum holds.
QString TextOf(const QByteArray& bytes, const Record& record);
bool SumHolds(const QByteArray& bytes, const Record& record);

// The records of a file from byte `from` on. A record cut short at the very end, of a kind that
// is appended and past the part written whole (`base`), is what a crash during an append leaves:
// it is left out and `end` is where it starts. Anything else that is not a whole record (with its
// check sum holding, when `checkSums`) is damage: `damage` says what and where, and the records
// after it are found again and kept.
struct Scan {
  std::vector<Record> records;
  qsizetype end = 0;
  QString damage;
};
Scan ScanRecords(const QByteArray& bytes, qsizetype from, qint64 base, bool checkSums);

// A stretch of the output text, with the window that wrote it and the record's number.
struct Segment {
  QString text;
  std::uint64_t session = 0;
  std::uint64_t number = 0;
};

// A window that saves, as its record says: how far it had read when it opened (the highest
// record number), and its process.
struct Window {
  std::uint64_t session = 0;
  std::uint64_t number = 0;
  std::uint64_t seen = 0;
  qint64 pid = 0;
  QByteArray host;
};

// What the records of every window make: the output text in the order the box shows it, the
// entries oldest first, the windows, and the next record's number.
struct Journal {
  std::deque<Segment> output;
  std::vector<Segment> entries;
  std::vector<Window> windows;
  std::uint64_t nextNumber = 1;
  // Where the next piece goes: after the reports on top and the pieces before it.
  std::size_t pieceAt = 0;

  // Takes in the records in the order they were written: reports on top of all the output,
  // pieces below them, count lines at the end, each change where its window then saw the text
  // it changed.
  void Replay(const QByteArray& bytes, const std::vector<Record>& records);
  // A change of window `session`, which had read up to record `seen` when it opened, takes the
  // next number. An edit of the output replaces all the text that window showed (what it read
  // and what it wrote), where the first of it stood; a change replaces a stretch of that text.
  // Text of other windows that it never showed stays where it is.
  void Apply(Role role, const QString& text, std::uint64_t session, std::uint64_t seen);
  // Keeps the newest output text and entries that the history keeps.
  void Bound();
  // The output text whole, or its newest `most` characters and more.
  QString OutputText(qsizetype most) const;
  // The whole file, given to `write` a part at a time: a header line whose generation and base
  // are left 0 for the caller to put in once the size is known, the windows that may still be
  // open, the entries, then the output in pieces. Returns the file's size, or -1 once `write`
  // fails.
  qint64 Write(const std::function<bool(const QByteArray&)>& write) const;
};

// Whether the process of a window's record may still be running.
bool MayRun(const Window& window);

}  // namespace numora::history
