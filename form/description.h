#pragma once
// The inventories of the application form and of its company pages, written in the generic
// description of core/widgets, and the building blocks the two share.
#include "core/widgets/description.h"

namespace vv::form {

// The inventories, built once and shared.
const OwnerDesc &applicationForm();
const OwnerDesc &companyPages();

// Declarations the export reads from a company record that no company page asks. A record of
// another writer may hold them: rewriting it from the pages keeps them as stored.
inline constexpr const char *kDeclaracionesSinPagina[] = {"fsol9", "fsol11", "fsol16", "fsol29", "fsol34"};

// Indicator table (shared by the form and, with the prefix "f", by the company pages).
inline constexpr int kIndicatorCount = 33;
inline constexpr int kFirstIndicatorYear = 2017;
inline constexpr int kLastIndicatorYear = 2023;
QString indicatorTitle(int n);
enum class IndicatorKind { YesNo, Never, Always, Amount };
IndicatorKind indicatorKind(int n);
int indicatorLength(int n);
// Appends the indicator page's controls (value and accumulated fields, the two memos).
void appendIndicatorControls(std::vector<ControlDesc> &out, const QString &prefix);

// Building blocks the two inventories share: column layouts of the grids both own, a grid
// with its row-action bar, and the rows of the breakdown tables.
namespace inventory {
std::vector<Column> declarationSameCostsColumns();
std::vector<Column> deMinimisColumns();
std::vector<Column> personnelCostColumns();
std::vector<Column> collaborationColumns(const QString &amountTitle);
std::vector<Column> equipmentColumns();
std::vector<Column> otherExpenseColumns(const QString &amountTitle);
std::vector<Column> disseminationColumns();
std::vector<Column> personColumns();
std::vector<Column> roleColumns();
std::vector<Column> capitalColumns(int nameWidth);
extern const QStringList kApplicantTypes;
extern const QStringList kTypeCaptions;
void gridWithActions(std::vector<ControlDesc> &c, const QString &barName, const QString &grid,
                     const QString &caption, std::vector<Column> columns, bool key,
                     const QString &actions = {});
void breakdownRow(std::vector<ControlDesc> &c, const QString &rowLabel, const QStringList &names);
void breakdownHeader(std::vector<ControlDesc> &c, const QString &prefix, const QStringList &captions);
void harassmentMeasures(std::vector<ControlDesc> &c, const QString &headingName, const QString &checkPrefix,
                        const QString &group, const QString &memoName);
} // namespace inventory

} // namespace vv::form
