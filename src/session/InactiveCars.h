#pragma once

// With "Hide Inactive" on: cars still "Active" but overdue for a lap by far are marked "(Active)" and their
// running stints closed.
void MarkInactiveCars();
