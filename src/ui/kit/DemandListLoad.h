// The loading of the two read-only lists of what platform users ask for (hot
// projects, docking requests): both buttons disabled while the list loads on
// a worker; a failure is reported and keeps the old rows.
#pragma once

#include "business/DemandLists.h"
#include "ui/kit/ListLoad.h"

#include <functional>

class QPushButton;
class QTreeWidget;

namespace pb::ui {

class DemandListLoad {
public:
    using Fetch = DemandList (*)(const ApiContext&);
    // `context` owns this and receives the results (the page's controller).
    DemandListLoad(QObject* context, QTreeWidget* list, QPushButton* createButton,
                   QPushButton* refreshButton, Fetch fetch);

    // A load asked for while one runs joins it.
    void load(const ApiContext& api);
    void loadIfEmpty(const ApiContext& api);
    bool running() const { return load_.running(); }

private:
    void apply(const DemandList& reply);

    QTreeWidget* list_;
    QPushButton* createButton_;
    QPushButton* refreshButton_;
    Fetch fetch_;
    ListLoad load_;
};

} // namespace pb::ui
