#pragma once

#include <QDir>
#include <QString>
#include <iterator>

#include "window/FormNumora.h"
#include "window/History.h"

namespace numora::bench {

// An output text of reports, the newest first, just under what the history keeps.
inline QString FullOutput() {
  const QString reports[] = {
      QStringLiteral("(3 + 2)*5\n 25\n\n"),
      QStringLiteral("2 + 3*4\n 14\n\n"),
      QStringLiteral("Error\n  01, Missing Bracket, \"2*(3\"\n\n"),
      QStringLiteral("(1.5 + 2)*3 - 4/8 + 2^3\n 18\n\n"),
  };
  QString text;
  text.reserve(History::kKeptOutput);
  for (std::size_t i = 0;; ++i) {
    const QString& report = reports[i % std::size(reports)];
    if (text.size() + report.size() > History::kKeptOutput) {
      return text;
    }
    text += report;
  }
}

// Writes a history file holding a full output box and a full recall list into `folder`, as the
// window saves it.
inline void WriteFullHistory(const QString& folder) {
  HistorySaver saver(QDir(folder).filePath(QLatin1String(FormNumora::kHistoryFile)));
  saver.Begin(History{});
  saver.Replace(FullOutput());
  for (int i = 0; i < History::kKeptEntries; ++i) {
    saver.Keep(QStringLiteral("(1.5+2)*3-4/8+2^%1").arg(i));
  }
  saver.Wait();
}

}  // namespace numora::bench
