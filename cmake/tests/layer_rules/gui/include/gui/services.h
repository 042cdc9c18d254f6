#pragma once
int gui_call();
