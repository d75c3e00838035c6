#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "window/HistoryFile.h"

namespace numora {

// What the window keeps from one run to the next: the output box's text (line breaks as LF,
// newest report first) and the entries Up and Down recall, oldest first.
struct History {
  // The output box keeps its newest 16 Mi characters: the lines that fit whole, or the start of
  // a first line longer than that.
  static constexpr qsizetype kKeptOutput = qsizetype{16} * 1024 * 1024;
  // How many of the latest entries Up and Down can recall.
  static constexpr qsizetype kKeptEntries = 1000;

  QString output;
  QStringList recalled;
};

// Cuts an output text to the newest part that is kept.
void KeepNewest(QString& output);
// Puts `top` on top of an output text, and keeps the newest part of the two.
void PrependKept(QString& output, const QString& top);

// The history file as it is read at start. Reading comes in two steps, so that the window can
// show the newest reports at once and take in the rest once it is on the screen: Open reads the
// start of the output text, Finish the whole history, every record of every window that saves.
class HistoryReader {
 public:
  // About this many characters of the output's newest text, more than the output box shows, are
  // read by Open.
  static constexpr qsizetype kFirstPart = 4 * 1024;

  // Reads the newest part of the output from `path`. A missing file is an empty history; a file
  // that cannot be read or is not a history file gives nullopt, with `fault` saying why.
  static std::optional<HistoryReader> Open(const QString& path, QString& fault);

  // The newest part of the output text, its check sums not yet checked; no entries.
  const History& first() const { return first_; }
  // Whether the output text holds more than first().output.
  bool HasRest() const { return !complete_; }
  // The whole history, cut to what is kept, which starts with first() unless damage() says
  // otherwise: every whole record whose check sum holds.
  History Finish();
  // What Finish found damaged, empty when the file is as Numora wrote it (a save cut short at the
  // very end by a crash is no damage: it is left out).
  const QString& damage() const { return damage_; }
  // The number of the newest record read.
  std::uint64_t seen() const { return seen_; }
  // Whether the file holds changes of the user's to the output added since it was written whole.
  bool holdsChanges() const { return holdsChanges_; }

  // Keeps a file that could not be read, or was found damaged, beside it under the first free
  // name with a ".bad" suffix: moved there, or (`copy`) left in place and linked there as well.
  // Returns that name, empty if it could not be kept.
  static QString PutAside(const QString& path, bool copy = false);

 private:
  std::unique_ptr<QFile> file_;  // mapped while it is read
  QByteArray bytes_;
  history::Header header_;
  bool complete_ = true;  // whether first_.output holds all of the output text
  History first_;
  QString damage_;
  std::uint64_t seen_ = 0;
  bool holdsChanges_ = false;
};

// Saves a window's history into its file, away from the window's thread so that no key waits for
// the disk. The window tells it each change as it happens and hands them over with Save; the
// saver puts them on the end of the file as checked records, one window at a time under the
// file's lock, so that every window's work is kept. When the records added pass kJournal, when
// the user changed the output box, or when the file is found damaged, it writes a whole new file
// from every window's records and its own changes, which replaces the old one in one rename once
// it is all on the disk. A save that fails leaves the file as it was, and is tried again with the
// next changes handed over. A change of the user's to the output box goes on the end as well,
// as the stretch changed; once nothing else waits, the file is written whole with it.
class HistorySaver {
 public:
  // How much the records added since the file was last written whole may hold.
  static constexpr qint64 kJournal = 1024 * 1024;

  // What the saver tells the window, from the saving thread: a save failed and why, saving works
  // again, or a damaged file was found while saving and kept aside (where).
  struct Notice {
    enum What { kNotSaved, kSaved, kDamaged } what;
    QString text;
  };
  using Report = std::function<void(const Notice&)>;

  explicit HistorySaver(QString path, Report report = {});
  // Hands over what is left and waits until it is saved, or has failed.
  ~HistorySaver();
  HistorySaver(const HistorySaver&) = delete;
  HistorySaver& operator=(const HistorySaver&) = delete;

  // The window has read the file up to record `seen`; nothing is saved before. With `rewrite`
  // the file was found damaged and is kept aside already: the first save writes it whole. With
  // `compact` it holds changes of the user's, which are folded into a file written whole.
  void Begin(std::uint64_t seen, bool rewrite = false, bool compact = false);
  // A report put on top of the output box, a count written at its end, an entry kept for recall,
  // and the whole output text after the user changed it.
  void Prepend(const QString& text) { Add(history::Role::kTop, text); }
  void Append(const QString& text) { Add(history::Role::kEnd, text); }
  void Keep(const QString& entry) { Add(history::Role::kEntry, entry); }
  void Replace(const QString& output) { Add(history::Role::kEdit, output); }
  // The user changed the output box: from character `at` of its text (line breaks counted as
  // one character), `removed` characters went and `inserted` came in their place.
  void Edit(qsizetype at, qsizetype removed, const QString& inserted);
  // Forgets the changes told and not yet handed over.
  void Discard() { pending_.clear(); }
  // Hands the changes told so far to the saving thread.
  void Save();
  // Saves what is handed over (or fails to), then returns.
  void Wait();

 private:
  struct Change {
    history::Role role;
    QString text;
  };
  struct Start {
    std::uint64_t seen;
    bool rewrite;
    bool compact;
  };
  void Add(history::Role role, const QString& text);
  void Run();
  void Take(std::vector<Change> changes);
  void Flush();
  bool AddRecords(bool& whole, QString& fault);
  bool WriteWhole(QString& fault, bool abandonAtStop = false);
  void Compact();
  QString WindowText() const;

  const QString path_;
  const std::uint64_t session_;
  const Report report_;
  bool begun_ = false;
  std::vector<Change> pending_;  // told, not yet handed over (the window's thread only)

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::vector<Change>> queue_;
  std::optional<Start> start_;
  bool busy_ = false;
  bool stop_ = false;
  std::atomic<bool> stopping_{false};  // a compaction under way is abandoned

  // The saving thread's own: what the window read, the changes not yet in the file, the file as
  // this window last saw it, and the last save's fault (empty when it succeeded).
  std::uint64_t seen_ = 0;
  bool rewrite_ = false;
  bool announced_ = false;  // the file holds this window's record
  bool compact_ = false;    // the file holds changes of the user's on its end, to fold in
  std::vector<Change> unwritten_;
  std::uint64_t generation_ = 0;
  qint64 end_ = 0;
  std::uint64_t nextNumber_ = 1;
  QString fault_;
  std::thread thread_;
};

}  // namespace numora
