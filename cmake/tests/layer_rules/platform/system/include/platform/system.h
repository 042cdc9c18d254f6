#pragma once
int platform_call();
