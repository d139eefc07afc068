#pragma once
// The end of Ziv's charge, which the charge state and Ziv's Alarm 1 share.

namespace xyl {

// On self (Ziv): removes the charge hit volume, gives the momentum bonus with the talent, cancels
// a running reload, sets up the closing swing and puts Ziv into the melee attack state.
void charge_state_end();

}  // namespace xyl
