// The main window's pages, the title strip's nine buttons and the two popup
// menus, by name instead of by index.
#pragma once

#include <array>

namespace pb::ui {

// The pages of 总选择夹, in tab order.
enum class Page { Service, Projects, Docking, Income, Withdrawals, Requests, HotProjects };
inline constexpr int kPageCount = 7;

// What a strip button asks `navigate` for; the values are the platform's own
// page indices (0..8), which differ from the tab order.
enum class NavTarget {
    Service = 0,
    Projects = 1,
    Docking = 2,
    Income = 3,
    WithdrawMenu = 4,
    SecurityMenu = 5,
    OnlineService = 6,
    Requests = 7,
    HotProjects = 8,
};

struct NavButton {
    const char* name;
    const char* caption;
    int x;
    NavTarget target;
};

// The buttons from left to right.
inline constexpr std::array<NavButton, 9> kNavButtons = {{
    {"超级按钮1", "上传号码", 90, NavTarget::Service},
    {"超级按钮2", "项目列表", 160, NavTarget::Projects},
    {"超级按钮3", "对接管理", 230, NavTarget::Docking},
    {"超级按钮8", "对接请求", 300, NavTarget::Requests},
    {"超级按钮9", "热门项目", 370, NavTarget::HotProjects},
    {"超级按钮4", "财务统计", 440, NavTarget::Income},
    {"超级按钮5", "申请提现", 510, NavTarget::WithdrawMenu},
    {"超级按钮6", "安全中心", 580, NavTarget::SecurityMenu},
    {"超级按钮7", "在线客服", 650, NavTarget::OnlineService},
}};

// Items of the menu 提现管理, then of the menu 安全中心, in order.
enum class WithdrawItem { Withdraw, Records };
enum class SecurityItem { ChangePassword, ChangeSecurity };

// The panes of 状态条, counted from 0.
enum class Pane { Account, ServiceState, ThisOnline, WholeOnline, Balance };
inline constexpr int kPaneCount = 5;

} // namespace pb::ui
