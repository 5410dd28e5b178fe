#pragma once
// The small modal windows that other windows and receive parsers open while a module is being waited for:
// `Form10` (identity-address wait, 90 s), `Form11` (restart wait, only way out ends the program) and the
// confirm box `Dialog` (45 s countdown that ends the program).
//
// Each show_* call runs the window modally and returns when it has closed. The matching close_* call may
// come from a receive parser while the opener still waits in the show_* call; closing a window that is not
// open does nothing.
class Link;

// Modal wait box; returns when a parser closed it or after its 90 s time-out message.
void show_form10(Link& link);
void close_form10(Link& link);

// Modal wait box after a module restart; "退出" ends the program.
void show_form11(Link& link);
void close_form11(Link& link);

// Confirm box: shows st.confirm_text; "确定" sets st.confirm_ok_1/2 to -1, "取消" to 0; unanswered for
// 45 s it ends the program. False when it was not shown: the same parser shows it already (Link::run_box).
bool show_confirm_dialog(Link& link);
